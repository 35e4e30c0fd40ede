#include "production/controle_producao_diaria.h"

#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "production/producao_madereira.h"
#include "services/lancamento_estoque.h"

#include <cmath>

DeclaracaoMovimento DeclaracaoControleProducaoDiaria()
{
    DeclaracaoMovimento m;
    m.tabela = QStringLiteral("CONTROLE_PRODUCAO_DIARIA");
    m.tabelaItens = QStringLiteral("IT_CONTROLE_PRODUCAO_DIARIA");
    m.colunasItens = {QStringLiteral("PRODUTO"), QStringLiteral("DESCRICAO_PRODUTO"), QStringLiteral("UNIDADE_PRODUTO"),
                      QStringLiteral("QUANTIDADE")};
    m.colunasLast = {QStringLiteral("PRODUTO"), QStringLiteral("QUANTIDADE")};
    m.selectItens = QStringLiteral(
        "SELECT I.EMPRESA, I.NUMERO, I.SEQ, I.PRODUTO, I.DESCRICAO_PRODUTO, I.UNIDADE_PRODUTO, I.QUANTIDADE, "
        "I.PRODUTO LAST_PRODUTO, I.QUANTIDADE LAST_QUANTIDADE FROM IT_CONTROLE_PRODUCAO_DIARIA I "
        "WHERE I.EMPRESA = :EMPRESA AND I.NUMERO = :NUMERO ORDER BY I.EMPRESA, I.NUMERO, I.SEQ");
    m.colunaCodigo = QStringLiteral("PRODUTO");
    m.colunasPuladas = {QStringLiteral("DESCRICAO_PRODUTO"), QStringLiteral("UNIDADE_PRODUTO")};
    m.colunaQuantidade = QStringLiteral("QUANTIDADE");
    m.perguntaExclusao = QStringLiteral("Confirma a exclusão permanente do Item da Ordem de Produção?");
    m.prefixoReferenciaLog = QStringLiteral("Número ");
    return m;
}

RegrasItemMovimento RegrasControleProducaoDiaria(std::function<QDateTime()> agora)
{
    RegrasItemMovimento r;
    // A row without a product is dropped quietly; one without quantity is told.
    r.remover = [](db::Transaction& tr, const ItemMovimento& item) -> std::optional<QString> {
        if (!ProdutoDoItemExiste(tr, item))
            return QString();
        if (item.numeroDe(QStringLiteral("QUANTIDADE")) == 0)
            return QStringLiteral("Quantidade do Produto não Informado. Verifique...");
        return std::nullopt;
    };
    // Whole quantities only, and never below zero: an entry cannot be negative.
    r.conferir = [](db::Transaction&, ItemMovimento& item) -> QString {
        const double q = item.numeroDe(QStringLiteral("QUANTIDADE"));
        if (!std::isfinite(q) || q < 0 || q != std::floor(q) || q > 2147483647.0)
            return QStringLiteral("Quantidade do Produto Inválida. Informe uma quantidade inteira. Verifique...");
        item.valores[QStringLiteral("QUANTIDADE")] = static_cast<int>(q);
        return {};
    };
    r.lancar = [agora](db::Transaction& tr, const ItemMovimento& item) {
        LancarEntradaEstoque(tr, item.inteiroDe(QStringLiteral("PRODUTO")),
                             item.novo ? 0 : item.inteiroAnterior(QStringLiteral("PRODUTO")),
                             HistoricoControleProducaoDiaria, item.numeroDe(QStringLiteral("QUANTIDADE")),
                             item.novo ? 0 : item.anterior(QStringLiteral("QUANTIDADE")), agora());
    };
    r.estornar = [agora](db::Transaction& tr, const ItemMovimento& guardado) {
        const int produto = guardado.inteiroAnterior(QStringLiteral("PRODUTO"));
        const double quantidade = guardado.anterior(QStringLiteral("QUANTIDADE"));
        if (produto > 0 && quantidade > 0)
            EstornarEntradaEstoque(tr, produto, HistoricoExclusaoControleProducaoDiaria, quantidade, agora());
    };
    return r;
}

std::optional<int> SetorNumerico(const QString& codigo)
{
    const QString t = codigo.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    for (const QChar c : t)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
    return t.toInt();
}

SetorControle LerSetorControle(db::Transaction& tr, int empresa, int setor)
{
    SetorControle s;
    if (setor < 0 || setor > 99)
        return s;
    // A two-character code: "1" and "01" both name sector 1.
    db::Query q(tr, QStringLiteral("SELECT FIRST 1 CADASTRO, DESCRICAO FROM SETOR WHERE EMPRESA = :E AND "
                                   "CADASTRO IN (:A, :B) ORDER BY CADASTRO DESC"));
    q.setInt("E", empresa);
    q.setString("A", QString::number(setor));
    q.setString("B", QStringLiteral("%1").arg(setor, 2, 10, QLatin1Char('0')));
    q.open();
    if (q.isEmpty())
        return s;
    s.encontrado = true;
    s.codigo = setor;
    s.descricao = q.field(1).asString();
    return s;
}

std::optional<int> LerOrdemProducaoControle(db::Transaction& tr, int empresa, int numero)
{
    db::Query q(tr, QStringLiteral("SELECT NUMERO FROM ORDEM_PRODUCAO WHERE EMPRESA = :E AND NUMERO = :N"));
    q.setInt("E", empresa);
    q.setInt("N", numero);
    q.open();
    if (q.isEmpty())
        return std::nullopt;
    return q.field(0).asInt();
}

ProdutoControle LerProdutoControle(db::Transaction& tr, int empresa, int produto, bool complemento, bool porTipo)
{
    ProdutoControle p;
    db::Query q(tr, QStringLiteral("SELECT CADASTRO, DESCRICAO, UNIDADE, TIPO_PRODUTO, INATIVO, ESPESSURA_TECNICA "
                                   "FROM PRODUTO WHERE EMPRESA = :E AND CADASTRO = :C"));
    q.setInt("E", empresa);
    q.setInt("C", produto);
    q.open();
    if (q.isEmpty())
        return p;
    p.encontrado = true;
    const QString descricao = q.field("DESCRICAO").asString();
    const QString tipo = q.field("TIPO_PRODUTO").asString();
    const bool ativo = q.field("INATIVO").asString() == QLatin1String("1");
    if (porTipo && tipo == QLatin1String("1")) {
        p.mensagem = QStringLiteral("O Item ") + descricao +
                     QStringLiteral("\r está configurado somente como Material. Para utilizá-lo, configure-o para "
                                    "Produto.");
        return p;
    }
    if (!ativo || (porTipo && tipo != QLatin1String("2"))) {
        p.mensagem = QStringLiteral("O Item ") + descricao + QStringLiteral(" está inativo.");
        return p;
    }
    p.aceito = true;
    p.produto = produto;
    p.descricao = complemento ? q.field("ESPESSURA_TECNICA").asString() : descricao;
    p.unidade = q.field("UNIDADE").asString();
    return p;
}
