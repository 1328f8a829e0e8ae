// Compiles every record declaration once, so a mistake in one shows in the
// library build rather than in the first user that includes it.
#include "net/protocol/records.h"
