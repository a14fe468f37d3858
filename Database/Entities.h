#pragma once

// Every entity record of the table models.
#include "AttributeCellEntities.h"
#include "CatalogEntities.h"
#include "CustomerEntities.h"
#include "LibraryEntities.h"
