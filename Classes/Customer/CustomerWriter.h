#pragma once

#include "Classes/Customer/CustomerInfoGroupData.h"

// Writes a customer made or edited on the device from the editor's groups: the
// customer row, its further addresses, its attribute values (base info and
// primary address, mapped to the fields by name) and its contacts, with the
// default marks of the groups, all in one transaction. A local customer that is
// edited keeps its id (its quote orders keep pointing at it) and its hidden
// mark; a new one takes the next free local id. Answers the stored id, or 0
// when anything failed and nothing was changed.
int storeCustomerFromGroups(int editedId, const CustomerInfoGroupData& groups, const CustomerAttributeCellList& fields);
