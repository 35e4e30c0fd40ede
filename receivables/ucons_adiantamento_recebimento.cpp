/*
 * Sets up the search screen for advances received from customers. A descriptor names the table,
 * the customer columns and the captions, and declaracaoConsultaAdiantamento turns it into the
 * declaration that the base class is constructed with.
 */
#include "receivables/ucons_adiantamento_recebimento.h"

#include "treasury/consulta_adiantamento.h"

// Static, since the constructor calls it while the base class is still being initialised.
DeclaracaoConsulta Tfrmcons_adiantamento_recebimento::declaracao()
{
    DescritorConsultaAdiantamento descritor;
    descritor.titulo = QStringLiteral("Consulta dos Adiantamentos Recebidos...");
    descritor.tabela = QStringLiteral("ADIANTAMENTO_RECEBIMENTO");
    descritor.colunaParte = QStringLiteral("CLIENTE");
    descritor.colunaNomeParte = QStringLiteral("NOME_CLIENTE");
    descritor.cabecalhoParte = QStringLiteral("Código");
    descritor.larguraParte = 60;
    descritor.cabecalhoNomeParte = QStringLiteral("Razão Social / Nome do Cliente");
    descritor.rotuloOrdemParte = QStringLiteral("Consultar pelo Cliente ( F4 )");
    return declaracaoConsultaAdiantamento(descritor);
}

Tfrmcons_adiantamento_recebimento::Tfrmcons_adiantamento_recebimento(QWidget* parent)
    : TfrmConsultaBase(QStringLiteral("frmcons_adiantamento_recebimento"), declaracao(), parent)
{
    resize(760, 480);
}
