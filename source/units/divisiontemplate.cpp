#include "units/divisiontemplate.h"

CDivisionTemplateData::~CDivisionTemplateData() = default;

CReferencedDivisionTemplate::~CReferencedDivisionTemplate() = default;
