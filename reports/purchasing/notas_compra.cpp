#include "reports/purchasing/notas_compra.h"

#include "frames/cadastros.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"

#include <QSet>

#include <algorithm>

QStringList TiposNotaCompraSemMercadoria()
{
    return {QStringLiteral("Conhecimento Frete"), QStringLiteral("Serviço"), QStringLiteral("Energia Elétrica"),
            QStringLiteral("Telefone")};
}

QString DescricaoNotaCompraSemMercadoria(const QString& tipoNota, const QString& descricaoServico)
{
    if (tipoNota == QStringLiteral("Conhecimento Frete"))
        return QStringLiteral("CONHECIMENTO DE FRETE");
    if (tipoNota == QStringLiteral("Serviço"))
        return descricaoServico;
    if (tipoNota == QStringLiteral("Energia Elétrica"))
        return QStringLiteral("ENERGIA ELÉTRICA");
    if (tipoNota == QStringLiteral("Telefone"))
        return QStringLiteral("TELEFONE");
    return {};
}

QString JuntarDiasPagamento(const QList<int>& dias)
{
    QStringList t;
    for (int d : dias)
        t << QString::number(d);
    return t.join(QLatin1Char('/'));
}

QMap<int, QString> DiasPagamentoNotasCompra(db::Transaction& tr, int empresa, const QList<int>& numeros)
{
    QMap<int, QString> r;
    if (numeros.isEmpty())
        return r;
    QList<int> listadas = numeros;
    std::sort(listadas.begin(), listadas.end());
    listadas.erase(std::unique(listadas.begin(), listadas.end()), listadas.end());
    const QSet<int> conjunto(listadas.cbegin(), listadas.cend());
    QMap<int, QList<int>> dias;
    const auto ler = [&](db::Query& q) {
        q.setInt(QStringLiteral("EMPRESA"), empresa);
        q.open();
        for (; !q.eof(); q.next()) {
            const int numero = q.field(0).asInt();
            if (conjunto.contains(numero))
                dias[numero] << q.field(1).asInt();
        }
    };
    // Invoices close together (a period, the usual case): one statement over
    // their span. Few invoices far apart: their numbers in lists, so that the
    // instalments of the invoices between them are not read.
    const qint64 vao = qint64(listadas.last()) - listadas.first() + 1;
    if (vao <= 4 * qint64(listadas.size()) + 1000) {
        db::Query q(tr, QStringLiteral("SELECT NUMERO, DIAS FROM IT_ENTRADA_VENCIMENTO WHERE EMPRESA = :EMPRESA AND "
                                       "NUMERO BETWEEN :INICIAL AND :FINAL ORDER BY NUMERO, SEQ"));
        q.setInt(QStringLiteral("INICIAL"), listadas.first());
        q.setInt(QStringLiteral("FINAL"), listadas.last());
        ler(q);
    } else {
        constexpr qsizetype lote = 500;
        for (qsizetype i = 0; i < listadas.size(); i += lote) {
            const QList<int> parte = listadas.mid(i, lote);
            QStringList nomes;
            for (qsizetype j = 0; j < parte.size(); ++j)
                nomes << QStringLiteral(":N%1").arg(j);
            db::Query q(tr, QStringLiteral("SELECT NUMERO, DIAS FROM IT_ENTRADA_VENCIMENTO WHERE EMPRESA = :EMPRESA "
                                           "AND NUMERO IN (%1) ORDER BY NUMERO, SEQ")
                                .arg(nomes.join(QLatin1Char(','))));
            for (qsizetype j = 0; j < parte.size(); ++j)
                q.setInt(QStringLiteral("N%1").arg(j), parte[j]);
            ler(q);
        }
    }
    for (auto it = dias.cbegin(); it != dias.cend(); ++it)
        r.insert(it.key(), JuntarDiasPagamento(it.value()));
    return r;
}

QPair<QString, QString> FaixaEstruturaNoveCaracteres(const QString& texto)
{
    // What is missing at the end is taken from the empty mask.
    const QString vazia = QStringLiteral("  .  .   ");
    const QString t = texto.left(9) + vazia.mid(std::min<qsizetype>(texto.size(), 9));
    const auto branco = [&t](int de, int n) { return t.mid(de, n).trimmed().isEmpty(); };
    if (branco(3, 2))
        return {t, t.left(3) + QStringLiteral("99.999")};
    if (branco(6, 2))
        return {t, t.left(6) + QStringLiteral("999")};
    return {t, t};
}

CadastroCodigo CadastroMaterialCompras()
{
    CadastroCodigo materiais;
    materiais.tabela = QStringLiteral("PRODUTO");
    materiais.colunaCodigo = QStringLiteral("CADASTRO");
    materiais.colunaNome = QStringLiteral("DESCRICAO");
    materiais.classeConsulta = QStringLiteral("Tfrmcons_materia_prima");
    materiais.indiceNome = QStringLiteral("IDXDESCRICAO_PRODUTO");
    materiais.indiceAlternativo = QStringLiteral("IDXREFERENCIA_PRODUTO");
    materiais.classeCadastro = QStringLiteral("Tfrmcad_materia_prima");
    return materiais;
}
