#include "engines/ni/ni_tables.h"
