// The sample product model as start-up deploys it, for the benchmarks that read it:
// derozi.db3 read-only with the product-rule file attached, the cache in the log
// folder, the country applied. sourceData is the data folder of the sources, used when
// VX_TEST_DATA is not set.
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "foundation/dbcache.h"
#include "foundation/dbengine.h"
#include "foundation/directories.h"
#include "foundation/initialize.h"
#include "foundation/logger.h"
#include "productmodel/access/pmframe.h"
#include "productmodel/access/testing/pmtesting.h"

namespace vx::testing {

struct TSampleModel {
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("vxbench-model-" + std::to_string(::getpid()));
    std::string derozi, rules;
    std::unique_ptr<TDBEngine> engine;

    explicit TSampleModel(const char* sourceData) {
        std::filesystem::create_directories(dir);
        ::setenv("VEXTOR_DATA_ROOT", (dir / "data").c_str(), 1);
        if (!::getenv("VX_TEST_DATA")) ::setenv("VX_TEST_DATA", sourceData, 1);
        const std::string data = TProductModelTestEnvironment::DataFolder();
        derozi = (dir / "derozi.db3").string();
        rules = (dir / "fpdprdrlpf.s3db").string();
        TProductModelTestEnvironment::MakeDatabase(derozi, TProductModelTestEnvironment::SqlFiles(data + "/derozi"));
        TProductModelTestEnvironment::MakeDatabase(rules, TProductModelTestEnvironment::SqlFiles(data + "/fpdprdrlpf"));
        TDBEngine::EncryptDatabase(rules, ProductRuleAttachPassword());
        InitializeDirectories();
        InitializeLogger();
        InitializeDBEngineModule(TDBEngineSettings{});
        ApplyCountry(0);
        Reopen();
    }
    // A freshly opened product model: connection, attached rule file and statements new.
    void Reopen() {
        engine.reset();
        engine = std::make_unique<TDBEngine>(derozi, "", true, false, false);
        engine->ConnectToDB();
        engine->AttachDatabase(rules, ProductRuleAttachPassword());
    }
    ~TSampleModel() {
        engine.reset();
        TDBCache::Finalize();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
};

inline TSampleModel& SampleModel(const char* sourceData) {
    static TSampleModel m(sourceData);
    return m;
}

}  // namespace vx::testing
