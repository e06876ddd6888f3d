#pragma once

#include <QString>
#include <QtGlobal>

class TKumandaYonetim;

namespace remote {

// The device elements of the engine's status block, in list order: one KUMANDA element per open
// receiver, one KUMANDAELCIK per handset, one KUMANDAUSB per USB controller, each followed by a
// CR. Attribute values are escaped (& < " CR LF), so a device's text cannot end an element or the
// frame around it. Activity classes are taken at tick count now. Main thread.
QString statusElements(const TKumandaYonetim &manager, quint32 now);

} // namespace remote
