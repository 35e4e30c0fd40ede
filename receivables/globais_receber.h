#pragma once
// Values handed between the receivables screens: the title key's issue date
// and the settlement values of the cash and cheque settlements.
#include "frames/protocolo_pesquisa.h"
#include "receivables/adiantamento_recebimento.h"

#include <QString>

#include <optional>

inline QString EmissaoDocumento;
inline double SaldoCliente = 0;
inline double SaldoTitulosSelecionados = 0;
inline double ValorBaixa = 0;
inline double DescontoBaixa = 0;
inline double ValorExcedente = 0;
inline int FormaPagamentoAtual = 0;
inline QString DataBaixa;
inline QString ObservacaoDocumento;
// The account the change leaves from (0: the receiving account).
inline int ContaTrocoBaixa = 0;
// The advance the cash settlement's excess becomes (typed, not stored yet).
inline std::optional<AdiantamentoRecebimento> AdiantamentoBaixa;
// The conditions the filter dialog of the receivables built.
inline FiltroPesquisaEstruturado FiltroContasReceber;

inline void ReiniciarGlobaisReceber()
{
    EmissaoDocumento.clear();
    SaldoCliente = SaldoTitulosSelecionados = ValorBaixa = DescontoBaixa = ValorExcedente = 0;
    FormaPagamentoAtual = 0;
    DataBaixa.clear();
    ObservacaoDocumento.clear();
    ContaTrocoBaixa = 0;
    AdiantamentoBaixa.reset();
    FiltroContasReceber.limpar();
}
