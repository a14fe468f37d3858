#pragma once
#include "Platform/UI/ViewController.h"
namespace ui {
class NavigationController : public ViewController {
public:
    ~NavigationController() override;
};
}
