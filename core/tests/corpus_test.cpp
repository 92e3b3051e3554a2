// Real GenoPro files: they open, survive a save unchanged, and the .gno files
// we write are accepted by a standard ZIP reader.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tressolind/container.h"
#include "tressolind/document.h"
#include "tressolind/native/zlib_codec.h"
#include "tressolind/xml.h"

namespace tressolind {
namespace {

namespace fs = std::filesystem;

std::vector<fs::path> genoproFiles() {
  std::vector<fs::path> files;
  fs::path folder = fs::path(TRESSOLIND_CORPUS) / "genopro";
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) return files;
  for (const auto& entry : fs::directory_iterator(folder, ec)) {
    if (entry.is_regular_file()) files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  return files;
}

std::string slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string afterFirstLine(const std::string& text) {
  size_t end = text.find('\n');
  return end == std::string::npos ? std::string() : text.substr(end + 1);
}

// Compares the file's own text with what we wrote for it. The only
// differences allowed are character references, which we write as the
// characters they stand for (or as our own escape of them), and whitespace
// after the root element, which is not part of the tree. Returns "" when they
// agree, else a description of the first difference.
std::string firstDifference(const std::string& original, const std::string& written) {
  size_t i = 0, j = 0;
  while (i < original.size() && j < written.size()) {
    if (original[i] == written[j]) {
      ++i;
      ++j;
      continue;
    }
    if (original[i] == '&') {
      size_t semi = original.find(';', i);
      if (semi != std::string::npos && semi - i <= 12) {
        std::string decoded = decodeEntities(original.substr(i, semi + 1 - i));
        bool matched = false;
        for (const std::string& form : {decoded, escapeText(decoded), escapeAttr(decoded)}) {
          if (written.compare(j, form.size(), form) == 0) {
            i = semi + 1;
            j += form.size();
            matched = true;
            break;
          }
        }
        if (matched) continue;
      }
    }
    break;
  }
  bool restIsSpace = j == written.size() && original.find_first_not_of(" \t\r\n", i) == std::string::npos;
  if (restIsSpace) return "";
  return "at byte " + std::to_string(i) + " of the file: \"" + original.substr(i, 60) + "\" but written \"" +
         written.substr(j, 60) + "\"";
}

TEST(Corpus, GenoProFilesSurviveOpenAndSave) {
  std::vector<fs::path> files = genoproFiles();
  if (files.empty()) GTEST_SKIP() << "corpus not present at " << TRESSOLIND_CORPUS;
  for (const fs::path& file : files) {
    SCOPED_TRACE(file.filename().string());
    std::string bytes = slurp(file);
    bool checksumMatches = false;
    std::string text = readContainer(bytes, zlibInflateRaw, &checksumMatches);
    XmlReadReport report;
    GenoDocument doc = GenoDocument::parse(text, report);
    EXPECT_FALSE(doc.individuals().empty());
    // Files written whole by GenoPro are not taken for damaged ones.
    EXPECT_EQ(damageNotice(doc, report, checksumMatches), "");
    std::string xml = doc.toXml();
    EXPECT_EQ(firstDifference(afterFirstLine(text), afterFirstLine(xml)), "");

    // Our own .gno of it reopens to the same text, and reads the same again.
    std::string gno = writeContainer(xml, zlibDeflateRaw, localTimeNow());
    EXPECT_EQ(readContainer(gno, zlibInflateRaw), xml);
    EXPECT_EQ(GenoDocument::parse(readContainer(gno, zlibInflateRaw)).toXml(), xml);
  }
}

// A standard ZIP reader (Python's zipfile) lists exactly our one entry with
// our CRC and sizes, and its own CRC check of the data passes.
TEST(Corpus, StandardZipReaderAcceptsOurContainer) {
  if (std::system("python3 -c 'import zipfile' >/dev/null 2>&1") != 0) GTEST_SKIP() << "python3 not available";
  std::vector<std::string> texts;
  for (const fs::path& file : genoproFiles()) texts.push_back(readContainer(slurp(file), zlibInflateRaw));
  texts.push_back("<?xml version='1.0' encoding='UTF-8'?>\n<GenoPro><Name>Zoë</Name></GenoPro>");
  texts.push_back("");

  fs::path dir = fs::temp_directory_path() / ("tressolind-corpus-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  for (size_t n = 0; n < texts.size(); ++n) {
    const std::string& xml = texts[n];
    std::string gno = writeContainer(xml, zlibDeflateRaw, LocalTime{2023, 11, 5, 17, 30, 42});
    fs::path gnoPath = dir / ("doc" + std::to_string(n) + ".gno");
    fs::path xmlPath = dir / ("doc" + std::to_string(n) + ".xml");
    std::ofstream(gnoPath, std::ios::binary) << gno;
    std::ofstream(xmlPath, std::ios::binary) << xml;
    char crc[16];
    std::snprintf(crc, sizeof crc, "%u", crc32(xml));
    std::string script =
        "import sys, zipfile\n"
        "z = zipfile.ZipFile(sys.argv[1])\n"
        "assert z.testzip() is None, 'bad CRC'\n"
        "infos = z.infolist()\n"
        "assert [i.filename for i in infos] == ['Data.xml'], infos\n"
        "i = infos[0]\n"
        "assert i.compress_type == zipfile.ZIP_DEFLATED\n"
        "assert i.CRC == int(sys.argv[3]), (i.CRC, sys.argv[3])\n"
        "assert i.date_time == (2023, 11, 5, 17, 30, 42), i.date_time\n"
        "data = open(sys.argv[2], 'rb').read()\n"
        "assert i.file_size == len(data), (i.file_size, len(data))\n"
        "assert z.read('Data.xml') == data\n";
    fs::path scriptPath = dir / "check.py";
    std::ofstream(scriptPath) << script;
    std::string command = "python3 '" + scriptPath.string() + "' '" + gnoPath.string() + "' '" +
                          xmlPath.string() + "' " + crc;
    EXPECT_EQ(std::system(command.c_str()), 0) << "document " << n;
  }
  fs::remove_all(dir);
}

}  // namespace
}  // namespace tressolind
