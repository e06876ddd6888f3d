/*
 * Checks the translations between Windows virtual key codes, Qt keys and X11 key symbols against
 * fixed rows, then the inputs that have no counterpart. Each row is tried from Qt to Windows and
 * back, so its pair must be one to one.
 */
#include <tessaris/virtualkeys.h>

#include <gtest/gtest.h>

TEST(VirtualKeys, TableMatchesWindowsCodes)
{
    // Letters have the capital's code but the small letter's symbol: 65 goes with 'a'. Function
    // keys run in step: F5 is 112 + 4 = 116 and 0xffbe + 4 = 0xffc2.
    const struct
    {
        int virtualKey;
        int qtKey;
        quint32 keysym;
    } cases[] = {
        {19, Qt::Key_Pause, 0xff13},  {27, Qt::Key_Escape, 0xff1b},   {32, Qt::Key_Space, 0x20},
        {33, Qt::Key_PageUp, 0xff55}, {34, Qt::Key_PageDown, 0xff56}, {35, Qt::Key_End, 0xff57},
        {36, Qt::Key_Home, 0xff50},   {37, Qt::Key_Left, 0xff51},     {38, Qt::Key_Up, 0xff52},
        {39, Qt::Key_Right, 0xff53},  {40, Qt::Key_Down, 0xff54},     {45, Qt::Key_Insert, 0xff63},
        {48, Qt::Key_0, '0'},         {55, Qt::Key_7, '7'},           {65, Qt::Key_A, 'a'},
        {90, Qt::Key_Z, 'z'},         {112, Qt::Key_F1, 0xffbe},      {116, Qt::Key_F5, 0xffc2},
        {122, Qt::Key_F11, 0xffc8},   {123, Qt::Key_F12, 0xffc9},     {13, Qt::Key_Return, 0xff0d},
        {189, Qt::Key_Minus, '-'},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.virtualKey);
        EXPECT_EQ(tessaris::virtualKeyFromQtKey(c.qtKey), c.virtualKey);
        EXPECT_EQ(tessaris::qtKeyFromVirtualKey(c.virtualKey), c.qtKey);
        EXPECT_EQ(tessaris::keysymFromVirtualKey(c.virtualKey), c.keysym);
    }
}

TEST(VirtualKeys, KeysWithoutCodeGiveZero)
{
    EXPECT_EQ(tessaris::virtualKeyFromQtKey(Qt::Key_unknown), 0);
    EXPECT_EQ(tessaris::qtKeyFromVirtualKey(0), 0);
    EXPECT_EQ(tessaris::qtKeyFromVirtualKey(255), 0);
    EXPECT_EQ(tessaris::keysymFromVirtualKey(0), 0u);
    // The keypad's Enter is Return to Windows; keypad digits give Qt's digits.
    EXPECT_EQ(tessaris::virtualKeyFromQtKey(Qt::Key_Enter), 13);
    // This holds one way only: in the table above Qt::Key_0 gives 48, and 13 gives Qt::Key_Return.
    EXPECT_EQ(tessaris::qtKeyFromVirtualKey(0x60), int(Qt::Key_0));
}
