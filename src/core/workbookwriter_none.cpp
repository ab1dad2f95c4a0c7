/*
 * Offers no workbook export: callers get null instead of a writer.
 */
#include "workbookwriter.h"

namespace brennwerk {

TableWriter workbookWriter()
{
    return nullptr;
}

} // namespace brennwerk
