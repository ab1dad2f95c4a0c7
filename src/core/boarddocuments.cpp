/*
 * Maps a board picture to its file name and a Paint command line with the path quoted; folder must
 * end with its separator.
 */
#include "boarddocuments.h"

namespace brennwerk {

std::string pictureFileName(BoardPicture picture)
{
    return picture == BoardPicture::Layout ? "bestueckbild.jpg" : "verdrahtbild.jpg";
}

std::string paintCommandLine(BoardPicture picture, const std::string &folder)
{
    const std::string blanks = picture == BoardPicture::Layout ? " " : "  ";
    return "mspaint.exe" + blanks + '"' + folder + pictureFileName(picture) + '"';
}

} // namespace brennwerk
