#pragma once
// The lookups of the vehicles and drivers that carriers keep: the carrier
// whose plates or drivers are listed (TransportadoraAtual) and the carrier
// the company-wide lookups are restricted to (TransportadoraPesquisa) are set
// for the one lookup and put back to 0 afterwards, so neither outlives it.
#include "frames/protocolo_pesquisa.h"

inline int TransportadoraAtual = 0;
inline int TransportadoraPesquisa = 0;

// The kind of vehicle the company-wide vehicle lookup lists; the word goes
// in the filter's kind (FiltroPesquisaEstruturado::tipo).
enum class TipoVeiculoPesquisa { Todos, Tracao, Reboque };

// A lookup the caller asks for with its own request, the carrier whose plates
// or drivers it lists handed to it for this lookup only.
RespostaPesquisa PesquisarNaTransportadora(const QString& classe, const PedidoPesquisa& pedido, int transportadora);
// The plates of one carrier: the chosen plate in RespostaPesquisa::texto
// (empty when none was chosen).
RespostaPesquisa PesquisarPlacaTransportadora(int transportadora);
// The drivers of one carrier: the chosen driver's number (SEQ) in codigo.
RespostaPesquisa PesquisarMotoristaTransportadora(int transportadora);
// The vehicles of every carrier (only those of restrita when above 0): the
// carrier in codigo and the vehicle's number in texto.
RespostaPesquisa PesquisarVeiculoTransportadora(int restrita, TipoVeiculoPesquisa tipo);
// The drivers of every carrier (only those of restrita when above 0): the
// carrier in codigo and the driver's number in texto.
RespostaPesquisa PesquisarCondutorTransportadora(int restrita);

// "( " + code + " ) " + the carrier's name: the carrier part of the captions
// of the one-carrier lookups.
QString TituloTransportadora(int transportadora);
