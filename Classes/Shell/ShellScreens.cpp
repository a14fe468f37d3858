/*
 * Keeps one program-wide set of screen factories, created on first use.
 */
#include "Classes/Shell/ShellScreens.h"

ShellScreens& ShellScreens::shared() {
    static ShellScreens screens;
    return screens;
}
