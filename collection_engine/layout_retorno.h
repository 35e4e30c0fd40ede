#pragma once

// The banks' return layouts as tables: the records of each bank's CNAB 400
// return and of the CNAB 240 return with each bank's use of segment T, with
// the positions of the banks' published manuals. The readers take every
// field they read from these tables.

#include "collection_engine/layout_cnab.h"

namespace layout_retorno {

// Banco do Brasil's CNAB 400 return (CBR643): header, detail of type "1"
// (convênio of 6 digits), detail of type "7" (convênio of 7 digits), trailer.
// Bank 085 receives it as it is.
const layout_cnab::Layout& BancoBrasil400();
// Sicoob's CNAB 400 return: Banco do Brasil's type "1" detail.
const layout_cnab::Layout& Sicoob400();
const layout_cnab::Layout& Caixa400();
const layout_cnab::Layout& Bradesco400();
const layout_cnab::Layout& Itau400();
const layout_cnab::Layout& Sicredi400();

// FEBRABAN's CNAB 240 return of collection (header, batch header, segments
// T and U, trailers) with the segment T of each bank.
enum class SegmentoT { Febraban, Sicoob, CaixaSigcb, CaixaSicob };
const layout_cnab::Layout& Febraban240(SegmentoT segmento);

// A field of one of these tables; a name the table lacks is a fault of the
// program, not of the file.
const layout_cnab::Campo& CampoDe(const layout_cnab::Registro& registro, const char* nome);
const layout_cnab::Registro& RegistroDe(const layout_cnab::Layout& layout, const char* nome);

} // namespace layout_retorno
