/*
 * Checks a property value that starts from the text a project folder holds for one property. Edits
 * stay inside the value, so neither the folder nor a later clone sees them. The fixture supplies
 * the project system, whose general property classes are passed to each value.
 */
#include "ProjectTreeFixture.h"

#include "project/DynamicFolderPropertyValue.h"
#include "properties/PropertyValueList.h"

#include <memory>

namespace {

class DynamicFolderPropertyValueTest : public ProjectTreeTest
{
protected:
    PropertyClass *general(ProjectSystem::GeneralProperty which) { return system->generalProperty(which); }
};

TEST_F(DynamicFolderPropertyValueTest, StartsFromTheFoldersOwnTextAndEditsApart)
{
    ProjectElement *project = addProject(QStringLiteral("App"));
    ProjectElement *folder = addNode(project, "folder", QStringLiteral("Generated"));
    folder->setProperty(QStringLiteral("path"), QStringLiteral("gen"));
    PropertyClass *pathClass = general(ProjectSystem::DynamicFolderPath);
    // The folder's text was stored under the name "path", so the class has to carry that same
    // name.
    ASSERT_EQ(pathClass->name(), QStringLiteral("path"));

    DynamicFolderPropertyValue value(pathClass, folder);
    EXPECT_EQ(value.value(), QStringLiteral("gen"));
    EXPECT_EQ(value.folder(), folder);
    EXPECT_FALSE(value.isReadOnly()) << "the editor changes it";
    // This mark makes a list delete the value even when the list does not own its values.
    EXPECT_TRUE(value.deleteWithList());

    value.setValue(QStringLiteral("other"));
    EXPECT_EQ(value.value(), QStringLiteral("other"));
    EXPECT_EQ(folder->property(QStringLiteral("path")), QStringLiteral("gen")) << "the folder is not changed";

    // The clone comes back as a raw pointer that the caller must delete, hence the unique_ptr.
    std::unique_ptr<PropertyValue> copy(value.clone());
    auto *folderCopy = dynamic_cast<DynamicFolderPropertyValue *>(copy.get());
    ASSERT_NE(folderCopy, nullptr);
    EXPECT_EQ(folderCopy->value(), QStringLiteral("gen")) << "a clone reads the folder again";
    EXPECT_EQ(folderCopy->folder(), folder);
    EXPECT_FALSE(folderCopy->isReadOnly());
}

TEST_F(DynamicFolderPropertyValueTest, WithoutAFolderItIsEmpty)
{
    const ProjectSystem::GeneralProperty classes[] = {
        ProjectSystem::DynamicFolderPath, ProjectSystem::DynamicFolderFilter,
        ProjectSystem::DynamicFolderRecurse, ProjectSystem::DynamicFolderExclude};
    for (ProjectSystem::GeneralProperty which : classes) {
        SCOPED_TRACE(general(which)->name().toStdString());
        // A null folder is allowed: the value and its clone both give an empty text, for each of
        // the four classes.
        DynamicFolderPropertyValue value(general(which), nullptr);
        EXPECT_TRUE(value.value().isEmpty());
        std::unique_ptr<PropertyValue> copy(value.clone());
        EXPECT_TRUE(copy->value().isEmpty());
    }
    // A list that does not own its values still deletes these (a leak shows under the sanitizer).
    PropertyValueList list(false);
    list.append(new DynamicFolderPropertyValue(general(ProjectSystem::DynamicFolderFilter), nullptr));
}

} // namespace
