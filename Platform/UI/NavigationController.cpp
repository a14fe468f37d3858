#include "Platform/UI/NavigationController.h"
namespace ui {
NavigationController::~NavigationController() = default;
}
