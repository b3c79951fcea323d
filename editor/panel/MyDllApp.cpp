/*
 * Keeps the application object's defaulted destructor in this module's code.
 */
#include "editor/panel/MyDllApp.h"

MyDllApp::~MyDllApp() = default;
