/*
 * Lists the company's correction letters joined to their CT-e and gives back the one chosen. The
 * declaration describes the query, columns and two orders to the base class; aoEscolher then puts
 * the chosen row's CT-e number, series and sequence into the shared answer variables, and
 * aceitaDigitado checks a typed text against the database. The list and the check must filter
 * alike, or a text could be accepted for a letter the list does not show.
 */
#include "transport/ucons_carta_correcao_cte.h"

#include "frames/protocolo_pesquisa.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "services/globais.h"
#include "services/mensagem_programas.h"
#include "services/mensagens.h"
#include "services/udm.h"
#include "transport/regras_cte.h"

// Static, since it is called for the base constructor's argument. Letters are CC and CT-e are CT
// in the SQL built from it.
DeclaracaoConsulta Tfrmcons_carta_correcao_cte::declaracao()
{
    DeclaracaoConsulta d;
    d.titulo = QStringLiteral("Consulta das Cartas de Correção Eletrônica...");
    d.tabela = QStringLiteral("CARTA_CORRECAO_CTE");
    d.apelido = QStringLiteral("CC");
    d.chave = QStringLiteral("NUMERO");
    d.descricao = QStringLiteral("NOME_DESTINATARIO");
    // One CT-e number stands in several series, and has several letters.
    d.chaveLinha = QStringLiteral("SERIE,SEQ");
    d.juncoes = QStringLiteral(" LEFT JOIN CONHECIMENTO_TRANSPORTE CT ON CT.EMPRESA = CC.EMPRESA AND "
                               "CT.SERIE = CC.SERIE AND CT.NUMERO = CC.NUMERO");
    // These columns come from the joined CT-e, so each is given with its real expression; the
    // COALESCE turns a missing recipient name into an empty text.
    d.colunasJuncao = {{QStringLiteral("CT_EMISSAO"), QStringLiteral("CT.EMISSAO")},
                       {QStringLiteral("DESTINATARIO"), QStringLiteral("CT.DESTINATARIO")},
                       {QStringLiteral("NOME_DESTINATARIO"), QStringLiteral("COALESCE(CT.NOME_DESTINATARIO, '')")}};
    const auto direita = Qt::AlignRight | Qt::AlignVCenter;
    d.colunas = {{QStringLiteral("SERIE"), QStringLiteral("Série CT"), 55, direita},
                 {QStringLiteral("NUMERO"), QStringLiteral("Número CT"), 75, direita},
                 {QStringLiteral("CT_EMISSAO"), QStringLiteral("Emissão CT"), 80},
                 {QStringLiteral("DESTINATARIO"), QStringLiteral("Destinatário"), 75, direita},
                 {QStringLiteral("NOME_DESTINATARIO"), QStringLiteral("Razão Social / Nome do Destinatário"), 300},
                 {QStringLiteral("SEQ"), QStringLiteral("CC-e"), 45, direita},
                 {QStringLiteral("EMISSAO"), QStringLiteral("Emissão CC-e"), 125},
                 {QStringLiteral("STATUS"), QStringLiteral("Status"), 130}};
    OrdemConsulta numero{QStringLiteral("NUMERO"), QStringLiteral("Consultar pelo Número do CT-e ( F2 )"), Qt::Key_F2,
                         QStringLiteral("s")};
    // The number order starts descending, with the highest CT-e numbers first.
    numero.decrescente = 1;
    numero.rotulo = QStringLiteral("Número CT");
    OrdemConsulta destinatario{QStringLiteral("NOME_DESTINATARIO"), QStringLiteral("Consultar pelo Destinatário ( F3 )"),
                               Qt::Key_F3, QStringLiteral("n")};
    destinatario.rotulo = QStringLiteral("Destinatário");
    // The position counts: number is order 0 and recipient order 1, and aceitaDigitado tells them
    // apart by that index.
    d.ordens = {numero, destinatario};
    d.temNovo = false;
    d.leFiltro = false;
    d.asteriscoPesquisa = false;
    d.digitacaoTrocaOrdem = false;
    d.ordenaPeloTitulo = true;
    // The status is a bound value. A letter without its CT-e has a null CT.STATUS, for which <> is
    // not true, so it is left out even though the join is a LEFT JOIN.
    d.condicoes = [] {
        CondicoesConsulta c;
        c.sql = QStringLiteral(" AND CT.STATUS <> :CTE_CANCELADA");
        c.valores.insert(QStringLiteral("CTE_CANCELADA"), QStringLiteral("CTE Cancelada"));
        return c;
    };
    return d;
}

Tfrmcons_carta_correcao_cte::Tfrmcons_carta_correcao_cte(QWidget* parent)
    : TfrmConsultaBase(QStringLiteral("frmcons_carta_correcao_cte"), declaracao(), parent)
{
    resize(1000, 520);
}

// The key column is the CT-e number, but what callers need in CodigoSelecionado is the letter's
// sequence, so it is set here from SEQ. For letter 1 of CT-e 31 in series 1 the answers are 31,
// "1" and 1.
void Tfrmcons_carta_correcao_cte::aoEscolher()
{
    auto& j = janela();
    const int linha = j.currentRow();
    // With no current row the answer variables keep what they held.
    if (linha < 0)
        return;
    NumeroDocumento = j.value(linha, j.columnIndex(QStringLiteral("NUMERO"))).toInt();
    SerieDocumento = QString::number(j.value(linha, j.columnIndex(QStringLiteral("SERIE"))).toInt());
    CodigoSelecionado = j.value(linha, j.columnIndex(QStringLiteral("SEQ"))).toInt();
}

bool Tfrmcons_carta_correcao_cte::aceitaDigitado(const QString& texto)
{
    // The list goes to the first letter whose CT-e number or recipient begins
    // with the text typed; none: the user is told and the list stays.
    const bool porNumero = janela().ordem() != 1;
    db::Transaction tr(dm->Interbase, db::readCommitted());
    // One row is enough to answer, hence FIRST 1. The number is compared as text, so "3" finds 3,
    // 31 and 300 alike. The cancelled CT-e are excluded here as in the list.
    db::Query q(tr, porNumero ? QStringLiteral("SELECT FIRST 1 1 FROM CARTA_CORRECAO_CTE CC JOIN "
                                               "CONHECIMENTO_TRANSPORTE CT ON CT.EMPRESA = CC.EMPRESA AND CT.SERIE = "
                                               "CC.SERIE AND CT.NUMERO = CC.NUMERO WHERE CC.EMPRESA = :E AND "
                                               "CT.STATUS <> :CANCELADA AND CAST(CC.NUMERO AS VARCHAR(12)) "
                                               "STARTING WITH :T")
                              : QStringLiteral("SELECT FIRST 1 1 FROM CARTA_CORRECAO_CTE CC JOIN "
                                               "CONHECIMENTO_TRANSPORTE CT ON CT.EMPRESA = CC.EMPRESA AND CT.SERIE = "
                                               "CC.SERIE AND CT.NUMERO = CC.NUMERO WHERE CC.EMPRESA = :E AND "
                                               "CT.STATUS <> :CANCELADA AND CT.NOME_DESTINATARIO STARTING WITH :T"));
    q.setInt(QStringLiteral("E"), EmpresaAtual);
    q.setString(QStringLiteral("CANCELADA"), QStringLiteral("CTE Cancelada"));
    q.setString(QStringLiteral("T"), texto.trimmed());
    q.open();
    // The result is taken before the rollback ends the transaction the query reads in; nothing was
    // written, so there is nothing to commit.
    const bool achou = !q.isEmpty();
    tr.rollback();
    if (!achou)
        MensagemAtencao(porNumero ? QStringLiteral("Número do Conheciment de Transporte não Encontrado. Verifique...")
                                  : QStringLiteral("Nome do Destinatário não Encontrado. Verifique..."));
    // False keeps the list where it is, after the message of the order in use.
    return achou;
}
