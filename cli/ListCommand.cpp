// list parameters | items: the parameter catalogue and the monitoring items
// as CSV, off line, so scripts and the shell's completion take names from the
// program's own tables rather than keeping copies.

#include <string>

#include "cli/Commands.h"

int ListCommand(CliContext& context) {
    const std::string& what = context.options.operands[0];
    if (what == "parameters") {
        ListParameters(context.out);
    } else if (what == "items") {
        ListMonitorItems(context.out);
    } else {
        return context.FileFailed("list takes 'parameters' or 'items', not '" + what + "'");
    }
    return Exit::Done;
}
