#pragma once
// The graphics driver of the fuzz targets that take a file through the render device: one
// headless GL ES context for the process (making one is slow) and one driver on it, made at the
// first input; aborts when the machine gives no context, so that a target never passes by
// running nothing.
#include <cstdlib>
#include <memory>
#include <string>

#include "TavoAppFramework/gles2/DeviceImage.h"
#include "TavoAppFramework/gles2/iPhoneOSGraphicsDriver.h"
#include "TavoAppFramework/graphics/ImageHost.h"
#include "platform/linux/video/EglContext.h"
#include "platform/linux/video/EglViewHost.h"

inline Tavo::iPhoneOSGraphicsDriver& FuzzGraphicsDriver()
{
    struct Device {
        Device()
        {
            std::string error;
            context = Tavo::EglContext::CreateHeadless(64, 64, &error);
            if (!context)
                std::abort();
            host = std::make_unique<Tavo::EglViewHost>(context.get());
            driver = std::make_unique<Tavo::iPhoneOSGraphicsDriver>(host.get());
            // Images go back to this driver when they go, as in the program.
            Tavo::ImageHost::SetInstance(driver.get());
            Tavo::DeviceImageDriver::SetInstance(driver.get());
            if (!driver->Init())
                std::abort();
        }
        std::unique_ptr<Tavo::EglContext> context;
        std::unique_ptr<Tavo::EglViewHost> host;
        std::unique_ptr<Tavo::iPhoneOSGraphicsDriver> driver;
    };
    // Kept to the process's end: the driver and context go with it.
    static Device* device = new Device();
    return *device->driver;
}
