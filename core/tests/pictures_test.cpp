// Pictures of people: the names a picture is linked under, adding a picture
// to a person and taking it away again.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editing_test_support.h"
#include "tressolind/document.h"
#include "tressolind/pictures.h"

namespace tressolind {
namespace {

using test_support::messageOf;
using test_support::xmlOf;

GenoDocument withPictures(std::string_view pictures, std::string_view people = {}) {
  return GenoDocument::parse("<GenoPro><Individuals>" + std::string(people) + "</Individuals><Pictures>" +
                             std::string(pictures) + "</Pictures></GenoPro>");
}

TEST(Pictures, FileNamesInTheOrderTheyAreTried) {
  struct Case {
    const char* path;  // the Path element, or "" for none
    std::vector<std::string> names;
  };
  const Case cases[] = {
      {"<Path>C:\\Photos\\Anna.JPG</Path>", {"Anna.JPG"}},
      {"<Path>/home/b/pics/bob.png</Path>", {"bob.png"}},
      {"<Path Relative=\"a/rel.jpg\" FileUnique=\"u\\uniq.gif\" Report=\"rep.bmp\">full/text.jpg</Path>",
       {"text.jpg", "rel.jpg", "uniq.gif", "rep.bmp"}},
      // Empty spellings, and a folder with no file name, are skipped.
      {"<Path Relative=\"\" FileUnique=\"  \" Report=\"r.webp\"> </Path>", {"r.webp"}},
      {"<Path Relative=\"C:\\Photos\\\">x.jpg</Path>", {"x.jpg"}},
      {"<Name>No path</Name>", {}},
  };
  for (const Case& c : cases) {
    GenoDocument d = withPictures("<Picture ID=\"pic1\">" + std::string(c.path) + "</Picture>");
    EXPECT_EQ(pictureFileNames(d, "pic1"), c.names) << c.path;
  }
  GenoDocument d = withPictures("<Picture ID=\"pic1\"><Path>a.jpg</Path></Picture>");
  EXPECT_TRUE(pictureFileNames(d, "pic9").empty());
  EXPECT_TRUE(pictureFileNames(d, "").empty());
  EXPECT_EQ(pictureCount(d), 1);
  EXPECT_EQ(pictureCount(GenoDocument::blank()), 0);
}

TEST(Pictures, AddedPictureComesFirstAndBecomesPrimary) {
  GenoDocument d = withPictures("<Picture ID=\"pic1\"><Path>old.jpg</Path></Picture>",
                                "<Individual ID=\"ind1\"><Pictures Primary=\"pic1\">pic1,pic0  picX</Pictures>"
                                "</Individual>");
  const std::string id = addPictureToPerson(d, "ind1", "Anna.Smith.jpg");
  EXPECT_EQ(id, "pic00002");
  EXPECT_EQ(xmlOf(d, "pic00002"),
            "<Picture ID=\"pic00002\"><Path Relative=\"Anna.Smith.jpg\">Anna.Smith.jpg</Path>"
            "<Name>Anna.Smith</Name></Picture>");
  EXPECT_EQ(xmlOf(firstChild(d.byId("ind1"), "Pictures")),
            "<Pictures Primary=\"pic00002\">pic00002, pic1, pic0, picX</Pictures>");

  // Removing the photo keeps the picture and the list.
  EXPECT_TRUE(removePrimaryPicture(d, "ind1"));
  EXPECT_EQ(xmlOf(firstChild(d.byId("ind1"), "Pictures")), "<Pictures>pic00002, pic1, pic0, picX</Pictures>");
  EXPECT_EQ(pictureCount(d), 2);
  EXPECT_FALSE(removePrimaryPicture(d, "ind1"));
}

TEST(Pictures, PersonWithoutPicturesAndHyperlinkCopies) {
  GenoDocument d = GenoDocument::parse(
      "<GenoPro><Individuals><Individual ID=\"ind1\"/>"
      "<Individual ID=\"ind2\" IndividualInternalHyperlink=\"ind1\"/></Individuals></GenoPro>");
  // The copy shows the person it copies, so the picture goes there.
  addPictureToPerson(d, "ind2", "photo");
  EXPECT_EQ(xmlOf(firstChild(d.byId("ind1"), "Pictures")), "<Pictures Primary=\"pic00001\">pic00001</Pictures>");
  EXPECT_EQ(firstChild(d.byId("ind2"), "Pictures"), nullptr);
  // Text and Relative both name the file.
  EXPECT_EQ(pictureFileNames(d, "pic00001"), (std::vector<std::string>{"photo", "photo"}));
  EXPECT_TRUE(removePrimaryPicture(d, "ind2"));

  const std::string before = d.toXml();
  EXPECT_EQ(messageOf([&] { addPictureToPerson(d, "fam1", "a.jpg"); }), "Select a person first.");
  EXPECT_EQ(messageOf([&] { removePrimaryPicture(d, "nobody"); }), "Select a person first.");
  EXPECT_EQ(d.toXml(), before);
}

}  // namespace
}  // namespace tressolind
