// The toolkit's application object inside the plug-in module. It exists only
// when the module started the toolkit itself.
#pragma once

#include <wx/app.h>

class MyDllApp : public wxApp {
 public:
  ~MyDllApp() override;
};
