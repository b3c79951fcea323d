/*
 * Gives the class an out-of-line default destructor and nothing else.
 */
#include "editor/MyDllApp.h"

MyDllApp::~MyDllApp() = default;
