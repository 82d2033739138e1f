/*
 * Defines the transfer result shared between files, zero at start.
 */
#include "SendFailure.h"

SInt32 gTransferResult = 0;
