/*
 * One process-wide instance, made on first call, shared by registrar and buttons.
 */
#include "workspace/OrderCommands.h"

OrderCommands& orderCommands() {
    static OrderCommands commands;
    return commands;
}
