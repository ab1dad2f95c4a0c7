// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/bootloader/greetingadvice.h"

namespace brennwerk {

// Composes the German help texts for a failed contact with the board and returns them as plain
// strings. Neither function touches the port or keeps state; the reader passed in only selects the
// wording.
std::string greetingAdvice(AdviceReader reader)
{
    const bool window = reader == AdviceReader::Window;
    // The std::string around the first literal makes the + signs join text, as two bare literals
    // cannot be added. Both variants must complete the sentence begun with "einschalten und " and
    // end without a space, because the shared closing question brings its own.
    return std::string("Der Bootloader antwortet nur, wenn die Platine mit gedrücktem Taster T1 eingeschaltet wurde; "
                       "sonst läuft das alte Programm. Die Platine ausschalten, T1 gedrückt halten, sie wieder "
                       "einschalten und ")
        + (window ? "noch einmal „Alles übertragen -> “ drücken. Hilft das nicht: Ist oben rechts die "
                    "Schnittstelle gewählt, an der die Platine hängt?"
                  : "brennwerk-upload noch einmal aufrufen. Hilft das nicht: Ist es die Schnittstelle, an der die "
                    "Platine hängt (brennwerk-upload --list zeigt, welches Gerät hinter welcher Nummer steht)?")
        + " Steckt das Kabel an beiden Enden fest, und hat die Platine Strom?";
}

std::string portFailureAdvice(AdviceReader reader)
{
    return reader == AdviceReader::Window
        ? "Der Bootloader wurde nicht gefragt. Was gegen diesen Grund hilft, steht im Handbuch (F1) unter "
          "„Schnittstelle“; danach die Schnittstelle oben rechts noch einmal wählen."
        : "Der Bootloader wurde nicht gefragt. brennwerk-upload --list zeigt, welches Gerät hinter welcher Nummer "
          "steht; was gegen diesen Grund hilft, steht im Handbuch unter „Schnittstelle“.";
}

} // namespace brennwerk
