/*
 * Keeps one set of hooks, built empty on the first call of shared().
 */
#include "Classes/Order/OrderScreenHooks.h"

OrderScreenHooks& OrderScreenHooks::shared() {
    static OrderScreenHooks hooks;
    return hooks;
}
