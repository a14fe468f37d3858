#include "Classes/Network/NetworkRecDelegate.h"

DownloadProgressDelegate::~DownloadProgressDelegate() = default;
