/*
 * Lists the company's CT-e and gives back the one chosen, on request only authorised ones. The
 * flag ConsultaConhecimentoAutorizados governs both the list's condition and the check of a typed
 * text, and is cleared when the lookup is destroyed. A caller therefore sets it before each
 * opening that needs it.
 */
#include "transport/ucons_conhecimento_transporte.h"

#include "frames/consulta_documento.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "services/globais.h"
#include "services/mensagens.h"
#include "services/udm.h"
#include "services/mensagem_programas.h"
#include "transport/regras_cte.h"

DeclaracaoConsulta Tfrmcons_conhecimento_transporte::declaracao()
{
    DeclaracaoConsulta d;
    d.titulo = QStringLiteral("Consulta dos Conhecimentos de Transporte Eletrônicos...");
    d.tabela = QStringLiteral("CONHECIMENTO_TRANSPORTE");
    d.chave = QStringLiteral("NUMERO");
    d.descricao = QStringLiteral("NOME_DESTINATARIO");
    // One number may stand in several series.
    d.chaveLinha = QStringLiteral("SERIE");
    const auto direita = Qt::AlignRight | Qt::AlignVCenter;
    d.colunas = {{QStringLiteral("SERIE"), QStringLiteral("Série"), 45, direita},
                 {QStringLiteral("NUMERO"), QStringLiteral("Número"), 70, direita},
                 {QStringLiteral("EMISSAO"), QStringLiteral("Emissão"), 80},
                 {QStringLiteral("DESTINATARIO"), QStringLiteral("Código"), 60, direita},
                 {QStringLiteral("NOME_DESTINATARIO"), QStringLiteral("Razão Social / Nome do Destinatário"), 330},
                 {QStringLiteral("TOTAL"), QStringLiteral("Total"), 100, direita, QStringLiteral(",0.00")},
                 {QStringLiteral("STATUS"), QStringLiteral("Status"), 130},
                 {QStringLiteral("NUMERO_LOTE_CTE"), QStringLiteral("Lote CTe"), 70, direita}};
    // Declares the orders by number, issue date and recipient; aceitaDigitado counts on that
    // sequence for its indexes 0, 1 and 2.
    DeclararOrdensDocumento(d, QStringLiteral("Consultar pelo Número ( F2 )"),
                            QStringLiteral("Consultar pela Emissão ( F3 )"), QStringLiteral("NOME_DESTINATARIO"),
                            QStringLiteral("Consultar pelo Destinatário ( F4 )"));
    // Authorised only: a bound value, never SQL text handed between screens.
    d.condicoes = [] {
        CondicoesConsulta c;
        // The flag is read when the condition is asked for, not when the declaration is built, so
        // it has to stay set while the list is open.
        if (ConsultaConhecimentoAutorizados) {
            c.sql = QStringLiteral(" AND STATUS = :STATUS_CONHECIMENTO");
            c.valores.insert(QStringLiteral("STATUS_CONHECIMENTO"), cte::Autorizada);
        }
        return c;
    };
    return d;
}

Tfrmcons_conhecimento_transporte::Tfrmcons_conhecimento_transporte(QWidget* parent)
    : TfrmConsultaBase(QStringLiteral("frmcons_conhecimento_transporte"), declaracao(), parent)
{
    resize(1000, 540);
}

Tfrmcons_conhecimento_transporte::~Tfrmcons_conhecimento_transporte()
{
    // Without this the next screen to open the lookup would inherit the restriction.
    ConsultaConhecimentoAutorizados = false;
}

// The number alone does not identify a CT-e, so the series of the same row is answered with it;
// with no row the earlier series stays.
void Tfrmcons_conhecimento_transporte::aoEscolher()
{
    auto& j = janela();
    const int linha = j.currentRow();
    if (linha >= 0)
        SerieDocumento = QString::number(j.value(linha, j.columnIndex(QStringLiteral("SERIE"))).toInt());
}

bool Tfrmcons_conhecimento_transporte::aceitaDigitado(const QString& texto)
{
    // The list goes to the first CT-e whose number, issue date or consignee
    // begins with the text typed; none: the user is told and the list stays.
    static const char* const colunas[] = {
        "CAST(NUMERO AS VARCHAR(12))",
        "LPAD(EXTRACT(DAY FROM EMISSAO), 2, '0') || '/' || LPAD(EXTRACT(MONTH FROM EMISSAO), 2, '0') || '/' || "
        "EXTRACT(YEAR FROM EMISSAO)",
        "NOME_DESTINATARIO"};
    static const char* const mensagens[] = {"Número do Conhecimento de Transporte não Encontrado. Verifique...",
                                            "Emissão do Conhecimento de Transporte não Encontrado. Verifique...",
                                            "Nome do Destinatário não Encontrado. Verifique..."};
    // Keeps the index within the three entries of both arrays.
    const int ordem = std::clamp(janela().ordem(), 0, 2);
    db::Transaction tr(dm->Interbase, db::readCommitted());
    // Only an expression from the fixed array enters the SQL text; what the user typed is bound as
    // :T.
    db::Query q(tr, QStringLiteral("SELECT FIRST 1 1 FROM CONHECIMENTO_TRANSPORTE WHERE EMPRESA = :E AND %1 STARTING "
                                   "WITH :T")
                        .arg(QString::fromLatin1(colunas[ordem])) +
                        (ConsultaConhecimentoAutorizados ? QStringLiteral(" AND STATUS = :STATUS") : QString()));
    q.setInt(QStringLiteral("E"), EmpresaAtual);
    q.setString(QStringLiteral("T"), texto.trimmed());
    // Bound under the same condition that put :STATUS in the text, so parameter and statement
    // agree.
    if (ConsultaConhecimentoAutorizados)
        q.setString(QStringLiteral("STATUS"), cte::Autorizada);
    q.open();
    // Read before the rollback, which ends the transaction of a query that wrote nothing.
    const bool achou = !q.isEmpty();
    tr.rollback();
    if (!achou)
        MensagemAtencao(QString::fromUtf8(mensagens[ordem]));
    return achou;
}
