#include <gtest/gtest.h>

#include "GLDeviceFixture.h"
#include "TavoAppFramework/gles2/DeviceImage.h"
#include "TavoAppFramework/reflection/runtime/RtDb.h"
#include "TavoAppFramework/resources/ImageResourceServices.h"
#include "TavoAppFramework/resources/ResourceManager.h"

namespace {

using GraphicsDriverImagesTest = GLDeviceTesting::GLDeviceTest;

// A picture the resource manager shares outside any group leaves the manager's table when the
// last holder lets it go, so a later ask makes a new one instead of finding a destroyed one.
TEST_F(GraphicsDriverImagesTest, AnUngroupedSharedImageLeavesTheManagersTableWhenDestroyed)
{
    Tavo::ImageResourceServices images([]() -> Tavo::Image* { return new Tavo::DeviceImage(); });
    Tavo::ResourceManagerServices services;
    services.mImages = &images;
    services.mPopup = [](const std::string&) {};
    Tavo::ResourceManager manager(services);
    Tavo::SetAppResourceManager(&manager);
    Tavo::ResourceManager::SharedImageRequest blank;
    blank.mBlank = true;
    blank.mWidth = 4;
    blank.mHeight = 4;
    {
        Tavo::RtStrongPtr shared;
        bool created = false;
        manager.GetSharedImage(shared, "fx/glow", &blank, &created);
        ASSERT_TRUE(created);
        ASSERT_NE(Tavo::RtDb::GetInstance().GetObject(shared.GetId()), nullptr);
        EXPECT_EQ(manager.GetUngroupedSharedImages().size(), 1u);
    }
    EXPECT_TRUE(manager.GetUngroupedSharedImages().empty());
    Tavo::SetAppResourceManager(nullptr);
}

}  // namespace
