#pragma once

// A tab root that shows or hides parts by the stored configuration; the main
// controller asks it after each of its appearances.
class ConfigurableTabRoot {
public:
    virtual ~ConfigurableTabRoot() = default;
    virtual void loadByConfig() = 0;
};
