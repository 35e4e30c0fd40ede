#include "sales/termo_garantia.h"

#include "frames/relatorio_base.h"
#include "services/erros.h"
#include "services/impressao_texto.h"
#include "services/repeticao.h"
#include "platform/db/error.h"
#include "platform/db/query.h"
#include "platform/db/sql_expr.h"
#include "platform/report/datasource.h"
#include "platform/report/report.h"

#include <QDir>

namespace {

std::optional<int> inteiroOpcionalTermo(const db::Field& f)
{
    if (f.isNull())
        return std::nullopt;
    return f.asInt();
}

QVariant dataParametroTermo(const QDate& d)
{
    return d.isValid() ? QVariant(QDateTime(d, QTime(0, 0))) : QVariant();
}

QVariant inteiroParametroTermo(const std::optional<int>& v)
{
    return v ? QVariant(*v) : QVariant();
}

QVariant textoParametroTermo(const QString& s)
{
    return s.trimmed().isEmpty() ? QVariant() : QVariant(s);
}

QString textoDataTermo(const QDate& d)
{
    return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

QString obrigatorioTermo(const QString& campo)
{
    return campo + QStringLiteral(" não informado. Preencha o campo para poder salvar o registro...");
}

void chaveTermo(db::Query& q, int empresa, const QString& referencia, int numeroSerie)
{
    q.setInt(QStringLiteral("EMPRESA"), empresa);
    q.setString(QStringLiteral("REFERENCIA"), referencia);
    q.setInt(QStringLiteral("NUMERO_SERIE"), numeroSerie);
}

} // namespace

std::optional<QDate> DataGarantiaTermo(const QDate& emissaoRevenda, const QDate& emissao)
{
    if (emissaoRevenda.isValid())
        return emissaoRevenda.addYears(1);
    if (emissao.isValid())
        return emissao.addYears(1);
    return std::nullopt;
}

QStringList ValoresImpressaoTermoGarantia(const TermoGarantia& t)
{
    const auto numero = [](const std::optional<int>& v) { return v ? QString::number(*v) : QString(); };
    return {t.nomeRevendedora,
            t.enderecoRevendedora,
            t.cidadeRevendedora,
            numero(t.numeroNotaFiscal),
            textoDataTermo(t.emissao),
            t.referencia + QStringLiteral(" ") + t.descricaoProduto,
            t.numeroSerie > 0 ? QString::number(t.numeroSerie) : QString(),
            textoDataTermo(t.fabricacao).mid(3, 7)};
}

std::optional<std::pair<QString, int>> LerReferenciaSerieTermo(const QString& texto)
{
    const int barra = texto.lastIndexOf(QLatin1Char('/'));
    if (barra < 0)
        return std::nullopt;
    bool ok = false;
    const int serie = texto.mid(barra + 1).trimmed().toInt(&ok);
    if (!ok)
        return std::nullopt;
    return std::pair{texto.left(barra), serie};
}

std::optional<TermoGarantia> LerTermoGarantia(db::Transaction& tr, int empresa, const QString& referencia,
                                              int numeroSerie)
{
    db::Query q(tr, QStringLiteral(
                        "SELECT T.*, PR.DESCRICAO AS DESCRICAO_PRODUTO, CL.NOME AS NOME_REVENDEDORA, "
                        "COALESCE(CL.ENDERECO, '') || '  ' || COALESCE(CL.BAIRRO, '') AS ENDERECO_REVENDEDORA, "
                        "COALESCE(CL.CEP, '') || '  ' || COALESCE(CL.CIDADE, '') || '  ' || COALESCE(CL.ESTADO, '') "
                        "AS CIDADE_REVENDEDORA FROM TERMO_GARANTIA T "
                        "LEFT OUTER JOIN CLIENTE CL ON CL.EMPRESA = T.EMPRESA AND CL.CADASTRO = T.REVENDEDORA "
                        "LEFT OUTER JOIN PRODUTO PR ON PR.EMPRESA = T.EMPRESA AND PR.CADASTRO = T.PRODUTO "
                        "WHERE T.EMPRESA = :EMPRESA AND T.REFERENCIA = :REFERENCIA AND T.NUMERO_SERIE = :NUMERO_SERIE"));
    chaveTermo(q, empresa, referencia, numeroSerie);
    q.open();
    if (q.isEmpty())
        return std::nullopt;
    TermoGarantia t;
    const auto f = [&q](const char* nome) { return q.field(QString::fromLatin1(nome)); };
    t.empresa = empresa;
    t.referencia = f("REFERENCIA").asString();
    t.numeroSerie = f("NUMERO_SERIE").asInt();
    t.serieNotaFiscal = inteiroOpcionalTermo(f("SERIE_NOTA_FISCAL"));
    t.numeroNotaFiscal = inteiroOpcionalTermo(f("NUMERO_NOTA_FISCAL"));
    t.emissao = f("EMISSAO").asDate();
    t.fabricacao = f("FABRICACAO").asDate();
    t.produto = inteiroOpcionalTermo(f("PRODUTO"));
    t.revendedora = inteiroOpcionalTermo(f("REVENDEDORA"));
    t.notaFiscalRevenda = inteiroOpcionalTermo(f("NOTA_FISCAL_REVENDA"));
    t.emissaoRevenda = f("EMISSAO_REVENDA").asDate();
    t.nomeConsumidor = f("NOME_CONSUMIDOR").asString();
    t.enderecoConsumidor = f("ENDERECO_CONSUMIDOR").asString();
    t.cepConsumidor = f("CEP_CONSUMIDOR").asString();
    t.cidadeConsumidor = f("CIDADE_CONSUMIDOR").asString();
    t.estadoConsumidor = f("ESTADO_CONSUMIDOR").asString();
    t.cnpjCpfConsumidor = f("CNPJ_CPF_CONSUMIDOR").asString();
    t.ieRgConsumidor = f("IE_RG_CONSUMIDOR").asString();
    t.foneConsumidor = f("FONE_CONSUMIDOR").asString();
    t.dataGarantia = f("DATA_GARANTIA").asDate();
    t.descricaoProduto = f("DESCRICAO_PRODUTO").asString();
    if (t.revendedora && !f("NOME_REVENDEDORA").isNull()) {
        t.nomeRevendedora = f("NOME_REVENDEDORA").asString();
        t.enderecoRevendedora = f("ENDERECO_REVENDEDORA").asString();
        t.cidadeRevendedora = f("CIDADE_REVENDEDORA").asString();
    }
    return t;
}

namespace {
// SEQ, EMISSAO, RECALL, DESCRICAO of a row.
OcorrenciaTermo ocorrenciaDaLinha(const db::Query& q)
{
    return OcorrenciaTermo{q.field(0).asInt(), q.field(1).asDate(), inteiroOpcionalTermo(q.field(2)),
                           q.field(3).asString()};
}
} // namespace

bool OcorrenciaTermoComoLida(const OcorrenciaTermo& g, const OcorrenciaTermo& l)
{
    return g.seq == l.seq && g.emissao == l.emissao && g.recall == l.recall && g.descricao.trimmed() == l.descricao.trimmed();
}

QList<OcorrenciaTermo> LerOcorrenciasTermo(db::Transaction& tr, int empresa, const QString& referencia,
                                           int numeroSerie)
{
    db::Query q(tr, QStringLiteral("SELECT SEQ, EMISSAO, RECALL, DESCRICAO FROM IT_TERMO_GARANTIA WHERE EMPRESA = "
                                   ":EMPRESA AND REFERENCIA = :REFERENCIA AND NUMERO_SERIE = :NUMERO_SERIE ORDER BY SEQ"));
    chaveTermo(q, empresa, referencia, numeroSerie);
    q.open();
    QList<OcorrenciaTermo> r;
    for (q.first(); !q.eof(); q.next())
        r << ocorrenciaDaLinha(q);
    return r;
}

int NavegarTermoGarantia(db::Transaction& tr, int empresa, const QString& referencia, int numeroSerie, int direcao)
{
    const QString condicao = direcao < 0   ? QStringLiteral("MAX(NUMERO_SERIE)") + QStringLiteral(" ") +
                                                 QStringLiteral("FROM TERMO_GARANTIA WHERE NUMERO_SERIE < :NUMERO_SERIE")
                             : direcao > 0 ? QStringLiteral("MIN(NUMERO_SERIE) FROM TERMO_GARANTIA WHERE "
                                                            "NUMERO_SERIE > :NUMERO_SERIE")
                                           : QStringLiteral("MAX(NUMERO_SERIE) FROM TERMO_GARANTIA WHERE "
                                                            "NUMERO_SERIE <= :NUMERO_SERIE");
    db::Query q(tr, QStringLiteral("SELECT ") + condicao +
                        QStringLiteral(" AND EMPRESA = :EMPRESA AND REFERENCIA = :REFERENCIA"));
    chaveTermo(q, empresa, referencia, numeroSerie);
    q.open();
    return q.isEmpty() || q.field(0).isNull() ? 0 : q.field(0).asInt();
}

VerificacaoTermo VerificarTermoGarantia(const TermoGarantia& t, const QString& textoFabricacao,
                                        const std::optional<QString>& referenciaProduto,
                                        const QString& descricaoProduto)
{
    if (t.referencia.trimmed().isEmpty())
        return {obrigatorioTermo(QStringLiteral("Referência do Termo de Garantia")), QStringLiteral("referencia")};
    // Serial number 0 is no serial number.
    if (t.numeroSerie <= 0)
        return {obrigatorioTermo(QStringLiteral("Número de Série do Termo de Garantia")),
                QStringLiteral("referencia")};
    if (!QDate::fromString(textoFabricacao.trimmed(), QStringLiteral("dd/MM/yyyy")).isValid())
        return {QStringLiteral("Data da Fabricação não Informada ou Inválida. Verifique..."),
                QStringLiteral("fabricacao")};
    if (t.numeroNotaFiscal.value_or(0) <= 0 && !t.revendedora)
        return {obrigatorioTermo(QStringLiteral("Revendedora do Termo de Garantia")), QStringLiteral("revendedora")};
    if (!t.produto)
        return {obrigatorioTermo(QStringLiteral("Produto do Termo de Garantia")), QStringLiteral("produto")};
    if (referenciaProduto && referenciaProduto->trimmed() != t.referencia.trimmed())
        return {QStringLiteral("O Produto ") + descricaoProduto + QStringLiteral(" possuí a Referência ") +
                    *referenciaProduto + QStringLiteral(" . Verifique..."),
                QStringLiteral("produto")};
    return {};
}

bool TermoComoLido(const TermoGarantia& g, const TermoGarantia& l)
{
    const auto texto = [](const QString& a, const QString& b) { return a.trimmed() == b.trimmed(); };
    return g.serieNotaFiscal == l.serieNotaFiscal && g.numeroNotaFiscal == l.numeroNotaFiscal && g.produto == l.produto
           && g.revendedora == l.revendedora && g.notaFiscalRevenda == l.notaFiscalRevenda && g.emissao == l.emissao
           && g.fabricacao == l.fabricacao && g.emissaoRevenda == l.emissaoRevenda && g.dataGarantia == l.dataGarantia
           && texto(g.nomeConsumidor, l.nomeConsumidor) && texto(g.enderecoConsumidor, l.enderecoConsumidor)
           && texto(g.cepConsumidor, l.cepConsumidor) && texto(g.cidadeConsumidor, l.cidadeConsumidor)
           && texto(g.estadoConsumidor, l.estadoConsumidor) && texto(g.cnpjCpfConsumidor, l.cnpjCpfConsumidor)
           && texto(g.ieRgConsumidor, l.ieRgConsumidor) && texto(g.foneConsumidor, l.foneConsumidor);
}

void GravarTermoGarantia(db::Transaction& tr, const TermoGarantia& t, bool novo, const std::optional<TermoGarantia>& lido)
{
    if (t.numeroSerie <= 0)
        return;
    if (!novo && lido) {
        // The stored term locked and compared with the one the screen loaded:
        // another station's change is never written over.
        db::Query trava(tr, QStringLiteral("UPDATE TERMO_GARANTIA SET NUMERO_SERIE = NUMERO_SERIE WHERE EMPRESA = "
                                           ":EMPRESA AND REFERENCIA = :REFERENCIA AND NUMERO_SERIE = :NUMERO_SERIE"));
        chaveTermo(trava, t.empresa, t.referencia, t.numeroSerie);
        const bool existe = trava.execute() == 1;
        const std::optional<TermoGarantia> gravado =
            existe ? LerTermoGarantia(tr, t.empresa, t.referencia, t.numeroSerie) : std::nullopt;
        if (!gravado || !TermoComoLido(*gravado, *lido))
            throw db::Error::recordChanged();
    }
    static const QStringList colunas{
        QStringLiteral("SERIE_NOTA_FISCAL"), QStringLiteral("NUMERO_NOTA_FISCAL"), QStringLiteral("EMISSAO"),
        QStringLiteral("FABRICACAO"), QStringLiteral("PRODUTO"), QStringLiteral("REVENDEDORA"),
        QStringLiteral("NOTA_FISCAL_REVENDA"), QStringLiteral("EMISSAO_REVENDA"), QStringLiteral("NOME_CONSUMIDOR"),
        QStringLiteral("ENDERECO_CONSUMIDOR"), QStringLiteral("CEP_CONSUMIDOR"), QStringLiteral("CIDADE_CONSUMIDOR"),
        QStringLiteral("ESTADO_CONSUMIDOR"), QStringLiteral("CNPJ_CPF_CONSUMIDOR"), QStringLiteral("IE_RG_CONSUMIDOR"),
        QStringLiteral("FONE_CONSUMIDOR"), QStringLiteral("DATA_GARANTIA")};
    QString sql;
    if (novo) {
        // A plain insert: a term another station stored under the same key
        // fails on the key instead of being overwritten.
        sql = QStringLiteral("INSERT INTO TERMO_GARANTIA (EMPRESA, REFERENCIA, NUMERO_SERIE, %1) VALUES (:EMPRESA, "
                             ":REFERENCIA, :NUMERO_SERIE, :%2)")
                  .arg(colunas.join(QStringLiteral(", ")), colunas.join(QStringLiteral(", :")));
    } else {
        QStringList atribuicoes;
        for (const QString& c : colunas)
            atribuicoes << c + QStringLiteral(" = :") + c;
        sql = QStringLiteral("UPDATE TERMO_GARANTIA SET %1 WHERE EMPRESA = :EMPRESA AND REFERENCIA = :REFERENCIA AND "
                             "NUMERO_SERIE = :NUMERO_SERIE")
                  .arg(atribuicoes.join(QStringLiteral(", ")));
    }
    db::Query q(tr, sql);
    chaveTermo(q, t.empresa, t.referencia, t.numeroSerie);
    q.setValue(QStringLiteral("SERIE_NOTA_FISCAL"), inteiroParametroTermo(t.serieNotaFiscal));
    q.setValue(QStringLiteral("NUMERO_NOTA_FISCAL"), inteiroParametroTermo(t.numeroNotaFiscal));
    q.setValue(QStringLiteral("EMISSAO"), dataParametroTermo(t.emissao));
    q.setValue(QStringLiteral("FABRICACAO"), dataParametroTermo(t.fabricacao));
    q.setValue(QStringLiteral("PRODUTO"), inteiroParametroTermo(t.produto));
    q.setValue(QStringLiteral("REVENDEDORA"), inteiroParametroTermo(t.revendedora));
    q.setValue(QStringLiteral("NOTA_FISCAL_REVENDA"), inteiroParametroTermo(t.notaFiscalRevenda));
    q.setValue(QStringLiteral("EMISSAO_REVENDA"), dataParametroTermo(t.emissaoRevenda));
    q.setValue(QStringLiteral("NOME_CONSUMIDOR"), textoParametroTermo(t.nomeConsumidor));
    q.setValue(QStringLiteral("ENDERECO_CONSUMIDOR"), textoParametroTermo(t.enderecoConsumidor));
    q.setValue(QStringLiteral("CEP_CONSUMIDOR"), textoParametroTermo(t.cepConsumidor));
    q.setValue(QStringLiteral("CIDADE_CONSUMIDOR"), textoParametroTermo(t.cidadeConsumidor));
    q.setValue(QStringLiteral("ESTADO_CONSUMIDOR"), textoParametroTermo(t.estadoConsumidor));
    q.setValue(QStringLiteral("CNPJ_CPF_CONSUMIDOR"), textoParametroTermo(t.cnpjCpfConsumidor));
    q.setValue(QStringLiteral("IE_RG_CONSUMIDOR"), textoParametroTermo(t.ieRgConsumidor));
    q.setValue(QStringLiteral("FONE_CONSUMIDOR"), textoParametroTermo(t.foneConsumidor));
    q.setValue(QStringLiteral("DATA_GARANTIA"), dataParametroTermo(t.dataGarantia));
    // A stored term another station deleted meanwhile is stored again.
    if (q.execute() == 0 && !novo)
        GravarTermoGarantia(tr, t, true);
}

QString VerificarOcorrenciaTermo(const OcorrenciaTermo& o)
{
    if (!o.emissao.isValid())
        return QStringLiteral("Data de Emissão não Informado ou Inválido. Verifique...");
    if (o.descricao.trimmed().isEmpty())
        return QStringLiteral("Descrição da Ocorrência não Informado. Verifique...");
    if (!o.recall)
        return QStringLiteral("Recall da Ocorrência não Informado. Verifique...");
    return {};
}

int ProximaSeqOcorrenciaTermo(db::Transaction& tr, int empresa, const QString& referencia, int numeroSerie)
{
    db::Query q(tr, QStringLiteral("SELECT MAX(SEQ) FROM IT_TERMO_GARANTIA WHERE EMPRESA = :EMPRESA AND "
                                   "REFERENCIA = :REFERENCIA AND NUMERO_SERIE = :NUMERO_SERIE"));
    chaveTermo(q, empresa, referencia, numeroSerie);
    q.open();
    return (q.isEmpty() || q.field(0).isNull() ? 0 : q.field(0).asInt()) + 1;
}

QString GravarOcorrenciaTermo(const db::Database& banco, int empresa, const QString& referencia, int numeroSerie,
                              const OcorrenciaTermo& o, bool nova, const OcorrenciaTermo* lida)
{
    const QString recusa = VerificarOcorrenciaTermo(o);
    if (!recusa.isEmpty())
        return recusa;
    db::Transaction tr(banco, db::readCommittedNoWait());
    tr.start();
    // A stored occurrence is written whole: only while it is the one the screen loaded.
    if (!nova && lida) {
        const auto guardada = repeticao::abrirComTrava(
            tr,
            QStringLiteral("SELECT SEQ, EMISSAO, RECALL, DESCRICAO FROM IT_TERMO_GARANTIA WHERE EMPRESA = :EMPRESA AND "
                           "REFERENCIA = :REFERENCIA AND NUMERO_SERIE = :NUMERO_SERIE AND SEQ = :SEQ"),
            [&](db::Query& q) {
                chaveTermo(q, empresa, referencia, numeroSerie);
                q.setInt(QStringLiteral("SEQ"), o.seq);
            },
            QStringLiteral("Termo de Garantia %1").arg(numeroSerie));
        if (guardada->isEmpty() || !OcorrenciaTermoComoLida(ocorrenciaDaLinha(*guardada), *lida))
            return QStringLiteral("O Item %1 das Ocorrências do Termo de Garantia foi alterado por outro usuário. "
                                  "Verifique...")
                .arg(o.seq);
    }
    // A new occurrence is inserted: a number another station took meanwhile
    // fails on the key instead of overwriting its occurrence.
    db::Query q(tr, nova ? QStringLiteral("INSERT INTO IT_TERMO_GARANTIA (EMPRESA, REFERENCIA, NUMERO_SERIE, SEQ, "
                                          "EMISSAO, RECALL, DESCRICAO) VALUES (:EMPRESA, :REFERENCIA, :NUMERO_SERIE, "
                                          ":SEQ, :EMISSAO, :RECALL, :DESCRICAO)")
                         : QStringLiteral("UPDATE IT_TERMO_GARANTIA SET EMISSAO = :EMISSAO, RECALL = :RECALL, "
                                          "DESCRICAO = :DESCRICAO WHERE EMPRESA = :EMPRESA AND REFERENCIA = "
                                          ":REFERENCIA AND NUMERO_SERIE = :NUMERO_SERIE AND SEQ = :SEQ"));
    chaveTermo(q, empresa, referencia, numeroSerie);
    q.setInt(QStringLiteral("SEQ"), o.seq);
    q.setValue(QStringLiteral("EMISSAO"), dataParametroTermo(o.emissao));
    q.setInt(QStringLiteral("RECALL"), *o.recall);
    q.setString(QStringLiteral("DESCRICAO"), o.descricao.toUpper().left(50));
    q.execute();
    tr.commit();
    return {};
}

void ExcluirOcorrenciaTermo(const db::Database& banco, int empresa, const QString& referencia, int numeroSerie,
                            int seq)
{
    db::Transaction tr(banco, db::readCommittedNoWait());
    tr.start();
    db::Query q(tr, QStringLiteral("DELETE FROM IT_TERMO_GARANTIA WHERE EMPRESA = :EMPRESA AND REFERENCIA = "
                                   ":REFERENCIA AND NUMERO_SERIE = :NUMERO_SERIE AND SEQ = :SEQ"));
    chaveTermo(q, empresa, referencia, numeroSerie);
    q.setInt(QStringLiteral("SEQ"), seq);
    q.execute();
    tr.commit();
}

bool ExcluirTermoGarantia(const db::Database& banco, int empresa, const QString& referencia, int numeroSerie)
{
    db::Transaction tr(banco, db::readCommittedNoWait());
    tr.start();
    db::Query itens(tr, QStringLiteral("DELETE FROM IT_TERMO_GARANTIA WHERE EMPRESA = :EMPRESA AND REFERENCIA = "
                                       ":REFERENCIA AND NUMERO_SERIE = :NUMERO_SERIE"));
    chaveTermo(itens, empresa, referencia, numeroSerie);
    itens.execute();
    db::Query termo(tr, QStringLiteral("DELETE FROM TERMO_GARANTIA WHERE EMPRESA = :EMPRESA AND REFERENCIA = "
                                       ":REFERENCIA AND NUMERO_SERIE = :NUMERO_SERIE"));
    chaveTermo(termo, empresa, referencia, numeroSerie);
    const bool havia = termo.execute() > 0;
    tr.commit();
    return havia;
}

bool ImprimirTermoGarantia(const TermoGarantia& t, const QString& pastaServidor, const QString& porta)
{
    const QString caminho = QDir(pastaServidor).filePath(QStringLiteral("docs_cliente/termo_garantia.kvp"));
    QStringList linhas;
    if (!CarregarModeloImpressao(caminho, linhas))
        return false;
    LimparValoresImpressao();
    RepeticaoAtual = 0;
    ArquivoImpressora.abrirImpressoraTexto(porta);
    IndiceValorImpressao = 1;
    const QStringList valores = ValoresImpressaoTermoGarantia(t);
    for (int i = 0; i < valores.size(); ++i)
        ValoresImpressao[i + 1] = valores[i];
    try {
        for (const QString& linha : linhas)
            EscreverLinhaImpressora(ArquivoImpressora, linha);
        EscreverLinhaImpressora(ArquivoImpressora, QString());
        ArquivoImpressora.fechar();
    } catch (...) {
        try {
            ArquivoImpressora.fechar();
        } catch (...) {
            // The first error is the one reported.
        }
        throw;
    }
    // A ".TXT" port's preview is shown in the desktop's editor.
    MostrarPreviaImpressora(ArquivoImpressora);
    return true;
}

void LerFichaTermoGarantia(db::Transaction& tr, int empresa, const QString& referencia, int numeroSerie,
                           report::MemoryDataSource& dados)
{
    db::Query q(tr, QStringLiteral(
                        "SELECT T.REFERENCIA AS T_REFERENCIA, T.NUMERO_SERIE AS T_NUMERO_SERIE, T.NUMERO_NOTA_FISCAL AS "
                        "T_NUMERO_NOTA_FISCAL, T.EMISSAO AS T_EMISSAO, T.FABRICACAO AS T_FABRICACAO, T.PRODUTO AS "
                        "T_PRODUTO, PR.DESCRICAO AS PR_DESCRICAO, T.REVENDEDORA AS T_REVENDEDORA, CL.NOME AS CL_NOME, "
                        "%1 AS CL_ENDERECO, %2 AS CL_CIDADE, T.NOTA_FISCAL_REVENDA AS T_NOTA_FISCAL_REVENDA, "
                        "T.EMISSAO_REVENDA AS T_EMISSAO_REVENDA, T.NOME_CONSUMIDOR AS T_NOME_CONSUMIDOR, "
                        "T.ENDERECO_CONSUMIDOR AS T_ENDERECO_CONSUMIDOR, %3 AS T_CIDADE_CONSUMIDOR, "
                        "T.CNPJ_CPF_CONSUMIDOR AS T_CNPJ_CPF_CONSUMIDOR, "
                        "T.IE_RG_CONSUMIDOR AS T_IE_RG_CONSUMIDOR, T.FONE_CONSUMIDOR AS T_FONE_CONSUMIDOR, "
                        "I.SEQ AS I_SEQ, I.EMISSAO AS I_EMISSAO, I.RECALL AS I_RECALL, I.DESCRICAO AS I_DESCRICAO, "
                        "T.DATA_GARANTIA AS T_DATA_GARANTIA "
                        "FROM TERMO_GARANTIA T "
                        "LEFT OUTER JOIN IT_TERMO_GARANTIA I ON I.EMPRESA = T.EMPRESA AND I.REFERENCIA = T.REFERENCIA "
                        "AND I.NUMERO_SERIE = T.NUMERO_SERIE "
                        "LEFT OUTER JOIN CLIENTE CL ON CL.EMPRESA = T.EMPRESA AND CL.CADASTRO = T.REVENDEDORA "
                        "LEFT OUTER JOIN PRODUTO PR ON PR.EMPRESA = T.EMPRESA AND PR.CADASTRO = T.PRODUTO "
                        "WHERE T.EMPRESA = :EMPRESA AND T.REFERENCIA = :REFERENCIA AND T.NUMERO_SERIE = :NUMERO_SERIE "
                        "ORDER BY I.SEQ")
                        .arg(db::joinedText({QStringLiteral("CL.ENDERECO"), QStringLiteral("CL.BAIRRO")}),
                             db::joinedText({QStringLiteral("CL.CEP"), QStringLiteral("CL.CIDADE"),
                                             QStringLiteral("CL.ESTADO")}),
                             db::joinedText({QStringLiteral("T.CEP_CONSUMIDOR"), QStringLiteral("T.CIDADE_CONSUMIDOR"),
                                             QStringLiteral("T.ESTADO_CONSUMIDOR")})));
    chaveTermo(q, empresa, referencia, numeroSerie);
    q.open();
    QStringList nomes;
    for (int i = 0; i < q.fieldCount(); ++i)
        nomes << q.field(i).name();
    dados.setFieldNames(nomes);
    dados.clear();
    for (q.first(); !q.eof(); q.next()) {
        QVector<QVariant> linha;
        for (int i = 0; i < q.fieldCount(); ++i) {
            QVariant v = q.field(i).value();
            // Dates print as dates.
            if (v.metaType().id() == QMetaType::QDateTime)
                v = v.toDateTime().date();
            linha << v;
        }
        dados.addRow(linha);
    }
}

void MontarFichaTermoGarantia(report::Report& r, report::MemoryDataSource& dados)
{
    TituloRelatorio = QStringLiteral("Termo de Garantia");
    r.setTitle(QStringLiteral("Emissão da Ficha do Termo de Garantia..."));
    auto& l = r.layout();
    l.page.margins = QMarginsF(report::mm(6), report::mm(10), report::mm(10), report::mm(8));
    MontarCabecalhoPadrao(l);
    // The term's data on top of every page.
    auto& g = l.addGroup(QStringLiteral("termo"), {QStringLiteral("T_NUMERO_SERIE")});
    g.repeatHeader = true;
    auto& h = g.header;
    double y = 0;
    const double linha = 11;
    struct Par {
        const char* rotulo;
        const char* campo;
        double x;
        bool direita;
    };
    const auto fila = [&](std::initializer_list<Par> pares) {
        for (const Par& p : pares) {
            h.addLabel({p.x, y, 70, 10}, QString::fromUtf8(p.rotulo)).font = [] {
                QFont f = report::defaultFont(8);
                f.setBold(true);
                return f;
            }();
            if (p.campo)
                h.addField({p.x + 72, y, p.direita ? 60.0 : 260.0, 10}, QString::fromLatin1(p.campo), QString(),
                           p.direita ? Qt::AlignRight : Qt::AlignLeft);
        }
        y += linha;
    };
    const auto separador = [&] {
        h.addLine(y + 4);
        y += 8;
    };
    fila({{"Referência...:", "T_REFERENCIA", 0, false},
          {"Nr. Série.....:", "T_NUMERO_SERIE", 200, true},
          {"Nota Fiscal.:", "T_NUMERO_NOTA_FISCAL", 380, true}});
    fila({{"Emissão N.F.:", "T_EMISSAO", 0, false},
          {"Fabricação...:", "T_FABRICACAO", 200, false},
          {"Garantia....:", "T_DATA_GARANTIA", 380, false}});
    fila({{"Produto.......:", "T_PRODUTO", 0, true}});
    h.addField({140, y - linha, 380, 10}, QStringLiteral("PR_DESCRICAO"));
    separador();
    fila({{"Revenda......:", "T_REVENDEDORA", 0, true}});
    h.addField({140, y - linha, 380, 10}, QStringLiteral("CL_NOME"));
    fila({{"Endereço.....:", "CL_ENDERECO", 0, false}});
    fila({{"Cidade........:", "CL_CIDADE", 0, false}});
    fila({{"Nota Fiscal..:", "T_NOTA_FISCAL_REVENDA", 0, true}, {"Emissão N.F.:", "T_EMISSAO_REVENDA", 200, true}});
    separador();
    fila({{"Consumidor.:", "T_NOME_CONSUMIDOR", 0, false}});
    fila({{"Endereço.....:", "T_ENDERECO_CONSUMIDOR", 0, false}});
    fila({{"Cidade.........:", "T_CIDADE_CONSUMIDOR", 0, false}});
    fila({{"CNPJ/CPF...:", "T_CNPJ_CPF_CONSUMIDOR", 0, false},
          {"I.E/R.G.......:", "T_IE_RG_CONSUMIDOR", 200, false},
          {"Fone.:", "T_FONE_CONSUMIDOR", 380, false}});
    separador();
    h.addLabel({0, y, 60, 10}, QStringLiteral("Emissão"), Qt::AlignHCenter);
    h.addLabel({62, y, 40, 10}, QStringLiteral("Recall"), Qt::AlignRight);
    h.addLabel({110, y, 300, 10}, QStringLiteral("Descrição da Ocorrência"));
    y += linha;
    separador();
    h.height = y;
    l.detail.height = 11;
    l.detail.addField({0, 0, 60, 10}, QStringLiteral("I_EMISSAO"), QString(), Qt::AlignHCenter);
    l.detail.addField({62, 0, 40, 10}, QStringLiteral("I_RECALL"), QString(), Qt::AlignRight);
    l.detail.addField({110, 0, 300, 10}, QStringLiteral("I_DESCRICAO"));
    MontarRodapePadrao(l, false);
    r.setDataSource(&dados);
}
