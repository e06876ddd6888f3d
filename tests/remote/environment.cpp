// Every test of this program runs with a registered settings record: the device names come from
// the language lookup, which reads the program's record.
#include <common/TAyar.h>

#include <gtest/gtest.h>

namespace {

class RecordEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        m_record.Program = TAyar::TProgram::Engine;
        TAyar::SetGlobal(&m_record);
    }
    void TearDown() override { TAyar::SetGlobal(nullptr); }

private:
    TAyar m_record;
};

const ::testing::Environment *const kEnvironment
    = ::testing::AddGlobalTestEnvironment(new RecordEnvironment);

} // namespace
