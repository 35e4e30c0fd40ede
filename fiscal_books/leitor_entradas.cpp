#include "fiscal_books/leitor_entradas.h"

#include <QDateTime>

#include <stdexcept>

namespace {

// The status and kinds of the entries the fiscal files report.
const QString kFiltroEntradas = QStringLiteral(
    "E.EMPRESA = :EMPRESA AND E.RECEBIMENTO >= :INICIAL AND E.RECEBIMENTO < :FINAL AND E.STATUS = :LANCADA "
    "AND E.TIPO_NOTA_FISCAL IN (:T1, :T2, :T3, :T4, :T5) AND E.MODELO_DOCUMENTO_FISCAL IN (%1)");

QString listaModelos(const QStringList& modelos)
{
    QStringList l;
    for (const QString& m : modelos) {
        // Spliced only from the program's constants; anything else is a program error.
        for (QChar c : m)
            if (!c.isLetterOrNumber())
                throw std::logic_error("modelo de documento inválido");
        l << QLatin1Char('\'') + m + QLatin1Char('\'');
    }
    return l.isEmpty() ? QStringLiteral("''") : l.join(QStringLiteral(", "));
}

void filtrar(db::Query& q, const FiltroEntradasFiscais& f)
{
    q.setInt(QStringLiteral("EMPRESA"), f.empresa);
    q.setDateTime(QStringLiteral("INICIAL"), QDateTime(f.inicial, QTime(0, 0)));
    q.setDateTime(QStringLiteral("FINAL"), QDateTime(f.final_.addDays(1), QTime(0, 0)));
    q.setString(QStringLiteral("LANCADA"), QStringLiteral("Lançada"));
    const QStringList tipos{QStringLiteral("Compra"), QStringLiteral("Conhecimento Frete"), QStringLiteral("Despesa"),
                            QStringLiteral("Energia Elétrica"), QStringLiteral("Telefone")};
    for (int i = 0; i < tipos.size(); ++i)
        q.setString(QStringLiteral("T%1").arg(i + 1), tipos[i]);
}

QString sqlSecao(const QString& colunas, const QString& juncoes, const QStringList& modelos)
{
    return QStringLiteral("SELECT E.NUMERO, X.SEQ, %1 FROM ENTRADA E %2 WHERE %3 ORDER BY E.NUMERO, X.SEQ")
        .arg(colunas, juncoes, kFiltroEntradas.arg(listaModelos(modelos)));
}

} // namespace

struct LeitorEntradasFiscais::Cursor {
    db::Query q;
    int indiceNumero = -1;
    Cursor(db::Transaction& tr, const QString& sql, const FiltroEntradasFiscais& f) : q(tr, sql)
    {
        filtrar(q, f);
        q.openForward();
        indiceNumero = q.fieldIndex(QStringLiteral("NUMERO"));
    }
    int numeroAtual() const { return q.field(indiceNumero).asInt(); }
};

LeitorEntradasFiscais::LeitorEntradasFiscais(db::Transaction& tr, const FiltroEntradasFiscais& f, int secoes)
{
    cabecalho_ = std::make_unique<db::Query>(
        tr, QStringLiteral("SELECT E.*, F.PARTICIPANTE_SPED_FISCAL, M.INDICADOR_TIPO_FRETE, P.INDICADOR_TIPO_PAGAMENTO, "
                           "F.IE_RG IE_RG_FORNECEDOR, CF.ESTADO ESTADO_FORNECEDOR, F.NOME NOME_PARTICIPANTE, "
                           "F.CNPJ_CPF CNPJ_CPF_PARTICIPANTE, F.CIDADE CIDADE_PARTICIPANTE, F.PAIS PAIS_PARTICIPANTE "
                           "FROM ENTRADA E LEFT JOIN FORNECEDOR F ON F.EMPRESA = E.EMPRESA AND F.CADASTRO = E.FORNECEDOR "
                           "LEFT JOIN CIDADE CF ON CF.CADASTRO = F.CIDADE "
                           "LEFT JOIN MODALIDADE_FRETE M ON M.CADASTRO = E.MODALIDADE_FRETE "
                           "LEFT JOIN INDICADOR_FORMA_PAGAMENTO P ON P.CADASTRO = E.INDICADOR_FORMA_PAGAMENTO "
                           "WHERE %1 ORDER BY E.NUMERO")
                .arg(kFiltroEntradas.arg(listaModelos(f.modelos))));
    filtrar(*cabecalho_, f);
    if (secoes & Itens)
        secoes_[0] = std::make_unique<Cursor>(
            tr,
            sqlSecao(QStringLiteral("X.MATERIA_PRIMA, X.DESCRICAO, X.QUANTIDADE, X.UNIDADE, X.TOTAL, X.DESCONTO, "
                                    "X.VALOR_DESCONTO_RATEADO, X.VALOR_FRETE_RATEADO, X.VALOR_DESPESA_RATEADO, "
                                    "X.MOVIMENTA_ESTOQUE, X.TRIBUTO_ICMS, X.NATUREZA_OPERACAO, X.ICMS, X.BASE_ICMS, "
                                    "X.VALOR_ICMS, X.SUBSTITUICAO, X.BASE_SUBSTITUICAO, X.VALOR_SUBSTITUICAO, "
                                    "X.INDICADOR_PERIODO_APURACAO_IPI, X.TRIBUTO_IPI, X.IPI, X.BASE_IPI, X.VALOR_IPI, "
                                    "X.TRIBUTO_PIS, X.ALIQUOTA_PIS, X.BASE_PIS, X.VALOR_PIS, X.TRIBUTO_COFINS, "
                                    "X.ALIQUOTA_COFINS, X.BASE_COFINS, X.VALOR_COFINS, X.PLANO_CONTAS"),
                     QStringLiteral("JOIN IT_ENTRADA X ON X.EMPRESA = E.EMPRESA AND X.NUMERO = E.NUMERO"), f.modelos),
            f);
    if (secoes & Legislacoes)
        secoes_[1] = std::make_unique<Cursor>(
            tr,
            sqlSecao(QStringLiteral("X.LEGISLACAO, G.OBSERVACAO"),
                     QStringLiteral("JOIN IT_ENTRADA_LEGISLACAO X ON X.EMPRESA = E.EMPRESA AND X.NUMERO = E.NUMERO "
                                    "LEFT JOIN LEGISLACAO G ON G.EMPRESA = X.EMPRESA AND G.CADASTRO = X.LEGISLACAO"),
                     f.modelos),
            f);
    if (secoes & Referenciadas)
        secoes_[2] = std::make_unique<Cursor>(
            tr,
            sqlSecao(QStringLiteral("X.SERIE_NOTA_FISCAL, X.NUMERO_NOTA_FISCAL, N.MODELO_DOCUMENTO_FISCAL, N.EMISSAO, "
                                    "N.IDENTIFICACAO_XML, C.PARTICIPANTE_SPED_FISCAL"),
                     QStringLiteral("JOIN IT_ENTRADA_NOTA_REFERENCIADA X ON X.EMPRESA = E.EMPRESA AND X.NUMERO = E.NUMERO "
                                    "LEFT JOIN NOTA N ON N.EMPRESA = X.EMPRESA AND N.SERIE = X.SERIE_NOTA_FISCAL "
                                    "AND N.NUMERO = X.NUMERO_NOTA_FISCAL "
                                    "LEFT JOIN CLIENTE C ON C.EMPRESA = N.EMPRESA AND C.CADASTRO = N.CLIENTE"),
                     f.modelos),
            f);
    if (secoes & Vencimentos)
        secoes_[3] = std::make_unique<Cursor>(
            tr,
            sqlSecao(QStringLiteral("X.VENCIMENTO, X.VALOR"),
                     QStringLiteral("JOIN IT_ENTRADA_VENCIMENTO X ON X.EMPRESA = E.EMPRESA AND X.NUMERO = E.NUMERO"),
                     f.modelos),
            f);
}

LeitorEntradasFiscais::~LeitorEntradasFiscais() = default;

bool LeitorEntradasFiscais::proxima()
{
    if (primeira_) {
        primeira_ = false;
        cabecalho_->openForward();
    } else if (!cabecalho_->eof()) {
        cabecalho_->fetchNext();
    }
    if (cabecalho_->eof())
        return false;
    numero_ = cabecalho_->field(QStringLiteral("NUMERO")).asInt();
    return true;
}

const db::Query& LeitorEntradasFiscais::entrada() const
{
    return *cabecalho_;
}

void LeitorEntradasFiscais::percorrer(Secao secao, const std::function<void(const db::Query&)>& linha)
{
    int i = 0;
    while ((1 << i) != secao)
        ++i;
    Cursor* c = secoes_[i].get();
    if (!c)
        throw std::logic_error("seção de entradas não aberta");
    // Both cursors follow entry number order: rows of earlier entries are passed over.
    while (!c->q.eof() && c->numeroAtual() < numero_)
        c->q.fetchNext();
    for (; !c->q.eof() && c->numeroAtual() == numero_; c->q.fetchNext())
        linha(c->q);
}

int LeitorEntradasFiscais::contar(db::Transaction& tr, const FiltroEntradasFiscais& f)
{
    db::Query q(tr, QStringLiteral("SELECT COUNT(*) FROM ENTRADA E WHERE %1").arg(kFiltroEntradas.arg(listaModelos(f.modelos))));
    filtrar(q, f);
    q.open();
    return q.field(0).asInt();
}
