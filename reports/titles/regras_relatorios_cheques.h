#pragma once
// Rules of the cheque and bank statement reports: the ageing of pending
// received cheques, the titles and orders of the cheque maps and the layout a
// statement's options choose. Pure functions: no database, no screen.
#include <QDate>
#include <QString>
#include <QStringList>

#include <array>

// The nine ageing buckets of pending received cheques, by their good-for date
// against a day: 0 before it ("Vencidos"), 1 the day itself to 15 days after,
// 2 16 to 30, 3 31 to 60, 4 61 to 90, 5 91 to 120, 6 121 to 150, 7 151 to 180,
// 8 after 180 days. Both ends of every range are inclusive.
inline constexpr int FaixasIdadeCheque = 9;
int FaixaIdadeCheque(const QDate& vencimento, const QDate& hoje);
// The caption of each bucket, as printed.
const std::array<QString, FaixasIdadeCheque>& RotulosFaixasIdadeCheque();

// The four layouts of the bank statement, by its options, the first that
// applies: by reference, one line per day, every posting with the customer
// cheques summary, every account with its postings.
enum class LayoutExtrato { Referencia, Resumido, DetalhadoCheques, Detalhado };
LayoutExtrato EscolherLayoutExtrato(bool porReferencia, bool resumido, bool chequesClientes);

// Issued cheques map.
enum class AgrupamentoChequeEmitido { Fornecedor, Data, Nenhum };
enum TipoDataChequeEmitido { DataEmissaoCheque = 0, DataVencimentoCheque = 1, DataBaixaCheque = 2 };
enum class ListarChequeEmitido { Todos, Abertos, Baixados };
// The columns of the ORDER BY, outer to inner. Every order starts with the
// account (its code, or its description in alphabetical order), so that an
// account's cheques make one group whatever date orders them inside it.
QStringList OrdemChequesEmitidos(AgrupamentoChequeEmitido agrupamento, bool numerica, int tipoData);
// "Mapa dos Cheques Emitidos das Emissões ( Todos ) de ", ... up to " de ".
QString TituloChequesEmitidos(int tipoData, ListarChequeEmitido listar);

// Received cheques map.
// The statuses of the "Status do Cheque" list, in its order; 0 "Todos".
QString StatusChequeRecebido(int indice);
// Its text in the filter line ("Todos os Cheques", "Pendente", ...).
QString DescricaoStatusChequeRecebido(int indice);
// The title by the date kind ("Emissão", "Vencimento", "Baixa", "Devolução")
// and the status list's position.
QString TituloChequesRecebidos(int tipoData, int status);
