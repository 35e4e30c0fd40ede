// The rules of manifests and correction letters without a screen: the keys
// a manifest lists, what each status allows, the value, weight and city of a
// listed document, the totals, the CIOT question and the vehicle kinds; and
// the manifest and letter tables reaching a database made before them.
#include "transport/regras_mdfe.h"

#include "invoice/chave_acesso_nfe.h"
#include "maintenance/atualizacao_esquema.h"
#include "tests/support/modelo_banco.h"
#include "tests/support/rascunho_esquema.h"
#include "transport/tests/anterior_atualizado.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTemporaryDir>

namespace {

QString chave(const char* modelo, int serie, int numero)
{
    DadosChaveAcessoNfe k;
    k.codigoUf = 42;
    k.emissao = QDate(2026, 12, 1);
    k.cnpj = QStringLiteral("12.345.678/0001-95");
    k.modelo = QString::fromLatin1(modelo);
    k.serie = serie;
    k.numero = numero;
    k.codigoNumerico = 12345678;
    return ChaveAcessoNfe(k);
}

QString comSeparadores(const QString& digitos)
{
    QString t;
    for (int i = 0; i < digitos.size(); ++i)
        t += (i > 0 && i % 5 == 0 ? QStringLiteral("./") : QString()) + digitos.at(i);
    return t;
}

} // namespace

TEST(RegrasMdfe, KeysByModelLengthAndCheckDigit)
{
    const QString nfe = chave("55", 1, 1234), cte = chave("57", 2, 88), mdfe = chave("58", 1, 5);
    QString digitoErrado = nfe;
    digitoErrado[43] = QLatin1Char(digitoErrado.at(43) == QLatin1Char('0') ? '1' : '0');
    const QString recusaNfe =
        QStringLiteral("Não é possível informar NFe em um Manifesto que já contenha um CTe. Verifique...");
    const QString recusaCte =
        QStringLiteral("Não é possível informar CTe em um Manifesto que já contenha uma NFe. Verifique...");
    const QString invalida = QStringLiteral("Chave de acesso inválida. Verifique...");
    struct Caso {
        QString texto, tipo, recusa, modelo;
        int serie, numero;
    } casos[] = {
        {comSeparadores(nfe), mdfe::DocumentoNfe, {}, "55", 1, 1234},
        {cte, mdfe::DocumentoCte, {}, "57", 2, 88},
        {nfe, mdfe::DocumentoCte, recusaNfe, "55", 1, 1234},
        {comSeparadores(cte), mdfe::DocumentoNfe, recusaCte, "57", 2, 88},
        {mdfe, mdfe::DocumentoCte, invalida, "58", 1, 5},
        {digitoErrado, mdfe::DocumentoNfe, invalida, "", 0, 0},
        {nfe.left(43), mdfe::DocumentoNfe, invalida, "", 0, 0},
        {QString(), mdfe::DocumentoNfe, invalida, "", 0, 0},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.texto.toStdString() + " " + c.tipo.toStdString());
        const mdfe::ChaveManifesto k = mdfe::ExaminarChaveManifesto(c.texto, c.tipo);
        EXPECT_EQ(k.recusa, c.recusa);
        EXPECT_EQ(k.modelo, c.modelo);
        EXPECT_EQ(k.serie, c.serie);
        EXPECT_EQ(k.numero, c.numero);
    }
    // Stored as eleven groups of four digits joined by one blank.
    const mdfe::ChaveManifesto k = mdfe::ExaminarChaveManifesto(comSeparadores(nfe), mdfe::DocumentoNfe);
    EXPECT_EQ(k.formatada.size(), 54);
    EXPECT_EQ(k.formatada.split(' ').size(), 11);
    EXPECT_EQ(QString(k.formatada).remove(' '), nfe);
    EXPECT_EQ(k.cnpjEmitente, "12.345.678/0001-95");
}

TEST(RegrasMdfe, WhatEachStatusAllows)
{
    struct Caso {
        QString status;
        bool gravar, excluir, pergunta;
    } manifestos[] = {{mdfe::Pendente, true, true, true},
                      {mdfe::Gerado, true, false, true},
                      {mdfe::Autorizado, false, false, false},
                      {QStringLiteral("MDFE Cancelado"), false, false, false}};
    for (const Caso& c : manifestos) {
        SCOPED_TRACE(c.status.toStdString());
        const mdfe::PermissoesManifesto p = mdfe::PermissoesDoManifesto(c.status);
        EXPECT_EQ(p.gravar, c.gravar);
        EXPECT_EQ(p.excluir, c.excluir);
        EXPECT_EQ(!p.pergunta.isEmpty(), c.pergunta);
    }
    EXPECT_TRUE(mdfe::PermissoesDoManifesto(mdfe::Gerado).pergunta.contains("Novamente"));
    EXPECT_EQ(mdfe::MensagemStatusManifesto(mdfe::Autorizado, true),
              "Manifesto Eletrônico de Documentos com Status \"MDFE Autorizado\". Impossível Excluir o Registro.");

    struct CasoCarta {
        QString status;
        bool gravar, enviar, excluir;
    } cartas[] = {{cce::Pendente, true, true, true},
                  {cce::Autorizada, false, false, false},
                  {cce::AutorizadoAnterior, false, false, false},
                  {QStringLiteral("CCE Rejeitada"), true, false, false}};
    for (const CasoCarta& c : cartas) {
        SCOPED_TRACE(c.status.toStdString());
        const cce::PermissoesCarta p = cce::PermissoesDaCarta(c.status);
        EXPECT_EQ(p.gravar, c.gravar);
        EXPECT_EQ(p.enviar, c.enviar);
        EXPECT_EQ(p.excluir, c.excluir);
        EXPECT_TRUE(p.imprimir);
    }
    EXPECT_TRUE(cce::RecusaConhecimentoCarta(5, QStringLiteral("CTE Autorizada")).isEmpty());
    EXPECT_EQ(cce::RecusaConhecimentoCarta(5, QStringLiteral("CTE Cancelada")).split('\r').size(), 3);
}

TEST(RegrasMdfe, DocumentValuesWeightsAndCities)
{
    using mdfe::OrigemDocumento;
    const auto doc = [](OrigemDocumento o, double total, double peso, double qtd, const char* un) {
        mdfe::DocumentoEncontrado d;
        d.origem = o;
        d.total = total;
        d.pesoBruto = peso;
        d.quantidade = qtd;
        d.unidade = QString::fromLatin1(un);
        d.cidade = 4106902;
        d.nomeCidade = QStringLiteral("CURITIBA");
        d.numeroCte = 9;
        return d;
    };
    struct Caso {
        mdfe::DocumentoEncontrado d;
        bool proprio;
        double valor, pesoKg;
        int cidade;
        bool aviso;
    } casos[] = {
        {doc(OrigemDocumento::Nota, 1500.5, 320.25, 0, ""), false, 1500.5, 320.25, 4106902, false},
        // A CT-e weighs its cargo, never its freight by weight.
        {doc(OrigemDocumento::Conhecimento, 9000, 55, 12.5, "KG"), false, 9000, 12.5, 4106902, false},
        {doc(OrigemDocumento::Conhecimento, 9000, 55, 2.5, "TON"), false, 9000, 2500, 4106902, false},
        {doc(OrigemDocumento::Conhecimento, 9000, 55, 40, "UN"), false, 9000, 0, 4106902, true},
        // A received document: its total, no weight.
        {doc(OrigemDocumento::Entrada, 700, 99, 0, ""), false, 700, 0, 4106902, false},
        // Own transport: the company's city.
        {doc(OrigemDocumento::Entrada, 700, 0, 0, ""), true, 700, 0, 4209102, false},
        {doc(OrigemDocumento::NaoEncontrado, 700, 10, 0, ""), true, 0, 0, 0, false},
    };
    for (const Caso& c : casos) {
        const mdfe::ValoresDocumento v =
            mdfe::ValoresDocumentoManifesto(c.d, c.proprio, 4209102, QStringLiteral("JOINVILLE"));
        EXPECT_DOUBLE_EQ(v.valor, c.valor);
        EXPECT_DOUBLE_EQ(v.pesoKg, c.pesoKg);
        EXPECT_EQ(v.cidade, c.cidade);
        EXPECT_EQ(!v.aviso.isEmpty(), c.aviso);
    }
    // Documents add to what the totals hold, typed by hand or not.
    const mdfe::TotaisManifesto kg = mdfe::AcrescentarDocumentosManifesto({100.105, 1000}, 0.2, 250.5, "KG");
    EXPECT_DOUBLE_EQ(kg.valor, 100.31);
    EXPECT_DOUBLE_EQ(kg.peso, 1250.5);
    EXPECT_DOUBLE_EQ(mdfe::AcrescentarDocumentosManifesto({1, 1}, 1, 250.5, "TON").peso, 1.2505);
    const mdfe::TotaisManifesto tirado = mdfe::AcrescentarDocumentosManifesto({950, 3.5}, -200, -500, "TON");
    EXPECT_DOUBLE_EQ(tirado.valor, 750);
    EXPECT_DOUBLE_EQ(tirado.peso, 3);
}

TEST(RegrasMdfe, CiotQuestionVehiclesAndRegistrations)
{
    struct Caso {
        QString ciot, tipo;
        QList<QString> ciotsCte;
        bool pergunta;
    } casos[] = {
        {"", mdfe::DocumentoCte, {"111", "222"}, false},
        {"", mdfe::DocumentoCte, {"111", " "}, true},
        {"", mdfe::DocumentoNfe, {}, true},
        {"999", mdfe::DocumentoNfe, {}, false},
        {"999", mdfe::DocumentoCte, {""}, false},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(mdfe::ManifestoSemCiot(c.ciot, c.tipo, c.ciotsCte), c.pergunta) << c.tipo.toStdString();

    EXPECT_TRUE(mdfe::ConferirTipoVeiculo(QStringLiteral("Tração"), true).isEmpty());
    EXPECT_TRUE(mdfe::ConferirTipoVeiculo(QStringLiteral("Reboque"), false).isEmpty());
    EXPECT_EQ(mdfe::ConferirTipoVeiculo(QStringLiteral("Reboque"), true),
              "O Veículo Selecionado é do Tipo Reboque. Verifique...");
    EXPECT_FALSE(mdfe::ConferirTipoVeiculo(QStringLiteral("Tração"), false).isEmpty());

    EXPECT_EQ(mdfe::ConferirCnpjCpfResponsavel("11222333000181").formatado, "11.222.333/0001-81");
    EXPECT_TRUE(mdfe::ConferirCnpjCpfResponsavel("11222333000181").recusa.isEmpty());
    EXPECT_EQ(mdfe::ConferirCnpjCpfResponsavel("11222333000182").recusa, "C.N.P.J.  inválido.  Verifique...");
    EXPECT_EQ(mdfe::ConferirCnpjCpfResponsavel("12345").recusa, "C.N.P.J.  ou  C.P.F.  inválido.  Verifique...");
    EXPECT_TRUE(mdfe::ConferirCnpjCpfResponsavel("abc").esvaziar);
    EXPECT_TRUE(mdfe::ConferirCnpjCpfResponsavel("").recusa.isEmpty());

    // A toll CNPJ: wrong check digits empty it; right, its 14 digits alone
    // are formatted and any other writing kept.
    const QList<QPair<QString, QString>> pedagios = {{"11222333000181", "11.222.333/0001-81"},
                                                     {"11.222.333/0001-81", "11.222.333/0001-81"},
                                                     {"11 222 333 0001 81", "11 222 333 0001 81"},
                                                     {"11222333000182", ""},
                                                     {"11.222.333/0001-82", ""},
                                                     {"1122233300", ""},
                                                     {"", ""}};
    for (const auto& [digitado, esperado] : pedagios)
        EXPECT_EQ(mdfe::ConferirCnpjPedagio(digitado), esperado) << digitado.toStdString();
}

// The manifest and letter tables reach a database made before them; the
// earlier toll table gets its value and kind, its rows kept.
TEST(AtualizacaoMdfe, TablesAndColumnsReachAnEarlierDatabase)
{
    db::Database anterior = transporteteste::anteriorAtualizado(
        QStringLiteral("mdfe_anterior_%1.fdb").arg(QCoreApplication::applicationPid()));
    const auto sql = [&](const QString& texto) { testsupport::runSql(anterior, texto); };
    const auto valor = [&](const QString& texto) { return testsupport::firstValue(anterior, texto); };
    EXPECT_EQ(valor("SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME IN ('MANIFESTO_DOC_ELETRONICO', "
                    "'IT_MANIFESTO_DOCUMENTO', 'IT_MANIFESTO_CONDUTOR', 'IT_MANIFESTO_CID_CARREGA', "
                    "'IT_CARTA_CORRECAO_CTE', 'CAMPOS_CARTA_CORRECAO_CTE')"),
              "6");
    sql("UPDATE IT_MANIFESTO_PEDAGIO SET VALOR = 12.5, TIPO = 'TAG'");
    EXPECT_EQ(valor("SELECT COMPROVANTE || ' ' || TIPO FROM IT_MANIFESTO_PEDAGIO"), "V-1 TAG");
    EXPECT_EQ(valor("SELECT COUNT(*) FROM RDB$INDICES WHERE RDB$INDEX_NAME IN ('IDXCHAVE_IT_MANIFESTO_DOCUMENTO', "
                    "'IDXDESC_CAMPO_CARTA_CORRECAO', 'IDXARQUIVO_XML_CONHEC_TRANSP')"),
              "3");
    anterior.drop();
}
