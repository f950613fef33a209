// The replies of one person or family as texts with their results: the
// single exports send one of them, the stretch export many, so both give the
// same bytes for the same record.
#pragma once

#include "library/db_defaults.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace tavlo {

struct TRecordReply {
    int32_t Result = -1; // the export's result; below 0 the export failed
    std::string Text;    // the reply as the caller's buffer receives it
};

// GGetPersByID: the person's 21 texts.
TRecordReply PersonReply(const TDBDefaults& db, int32_t id);
// GGetFamData: the family's items.
TRecordReply FamilyDataReply(const TDBDefaults& db, int32_t id, int32_t withSources);
// GGetFamIdsByPersId: the person's families, or those of the partner network.
TRecordReply FamiliesOfPersonReply(const TDBDefaults& db, int32_t id, int32_t partnerNetwork);
// GGetPartnerIdsByFamId: husband and wife.
TRecordReply PartnersReply(const TDBDefaults& db, int32_t id, int32_t wifeFirst);
// GGetPartIdsByPersId: the partners of the person's families.
TRecordReply PartnerIdsReply(const TDBDefaults& db, int32_t id);

// Sends a reply into the caller's buffer: its result, the buffer untouched
// when the export failed.
int32_t SendRecordReply(const TRecordReply& reply, char* buffer, int32_t size);

// The persons of the record numbers fromId to toId (both included), and with
// withFamilies their families, read on several threads in chunks and joined
// in record order, each family once after the persons (see
// GGetPersonsOfStretch).
std::string PersonsOfStretchReply(const TDBDefaults& db, int32_t fromId, int32_t toId, bool withFamilies);

// For each of the count IDs in list order (a repeated ID again, an ID that is
// no person with a failed piece), with withPersons the person and with
// withPartners its partners, read on several threads in chunks (see
// GGetPersonsOfIds). The reply is the chunks' texts one after the other,
// left apart so that they are copied once, into the caller's buffer.
std::vector<std::string> PersonsOfIdsReply(const TDBDefaults& db, const int32_t* ids, std::size_t count,
                                           bool withPersons, bool withPartners);

// For each record number from fromId to toId (both included, toId cut to the
// last record) that is a family, its data as GGetFamData answers with
// withSources, read on several threads in chunks (see
// GGetFamiliesOfStretch). The reply is the chunks' texts in record order,
// left apart so that they are copied once, into the caller's buffer.
std::vector<std::string> FamiliesOfStretchReply(const TDBDefaults& db, int32_t fromId, int32_t toId,
                                                int32_t withSources);

} // namespace tavlo
