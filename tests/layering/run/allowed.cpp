// Uses only what the run may use.
#include "archive/directory.hpp"
#include "platform/file.hpp"
#include "preview/page.hpp"
