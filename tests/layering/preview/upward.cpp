// Reaches from the preview page up to the run, and sideways to the archive.
#include "archive/directory.hpp"
#include "platform/visible_text.hpp"
#include "run/listing_rows.hpp"
#include "wave/sample_format.hpp"
