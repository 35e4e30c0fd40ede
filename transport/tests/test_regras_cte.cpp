// The rules of a transport bill without a screen: what each status allows,
// the freight total and its ICMS, the rate from the nature and the states,
// the nature's direction, the interstate sharing, numbering and the DACTE's
// texts; and the widening of the carried NF-e column on an earlier database.
#include "transport/atualizacao_cte.h"
#include "transport/regras_cte.h"

#include "platform/db/query.h"
#include "tests/support/modelo_banco.h"
#include "tests/support/modulo_teste.h"
#include "tests/support/rascunho_esquema.h"
#include "transport/tests/anterior_atualizado.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

icms::Natureza natureza(bool incide, bool partilha, bool devolucao = false)
{
    icms::Natureza n;
    n.cadastro = QStringLiteral("6.353");
    n.incideIcms = incide;
    n.geraPartilhaIcms = partilha;
    n.devolucao = devolucao;
    return n;
}

icms::AliquotaEstado estado(double interna, double destino, double consFinal)
{
    icms::AliquotaEstado e;
    e.icmsOrigemEstado = interna;
    e.icmsDestinoEstado = destino;
    e.icmsOrigemEstadoConsFinal = consFinal;
    return e;
}

} // namespace

TEST(RegrasCte, WhatEachStatusAllows)
{
    struct Caso {
        QString status;
        bool editar, excluir, gerar, novaGeracao, imprimir;
    };
    const Caso casos[] = {
        {cte::Pendente, true, true, true, false, false},
        {cte::Gerada, true, false, true, true, false},
        {cte::Enviada, false, false, false, false, false},
        {cte::Autorizada, false, false, false, false, true},
        {cte::Cancelada, false, false, false, false, false},
        {cte::Inutilizada, false, false, false, false, false},
        {cte::InutilizacaoPendente, false, false, false, false, false},
        {QStringLiteral("cte pendente"), false, false, false, false, false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(qPrintable(c.status));
        const cte::Permissoes p = cte::PermissoesDoStatus(c.status);
        EXPECT_EQ(p.editar, c.editar);
        EXPECT_EQ(p.excluir, c.excluir);
        EXPECT_EQ(p.gerar, c.gerar);
        EXPECT_EQ(p.novaGeracao, c.novaGeracao);
        EXPECT_EQ(p.imprimir, c.imprimir);
    }
    EXPECT_EQ(cte::Status().size(), 7);
}

TEST(RegrasCte, TotalsAndComplement)
{
    // Freight by weight is recorded but never added.
    const ComponentesFreteCte c{100.10, 5.005, 2.5, 0, 1.2, 0.3};
    const TotaisCte com = CalcularTotaisConhecimento(c, true, 12);
    EXPECT_DOUBLE_EQ(com.total, 109.11);
    EXPECT_DOUBLE_EQ(com.baseIcms, 109.11);
    EXPECT_DOUBLE_EQ(com.valorIcms, 13.09);
    const TotaisCte sem = CalcularTotaisConhecimento(c, false, 12);
    EXPECT_DOUBLE_EQ(sem.total, 109.11);
    EXPECT_DOUBLE_EQ(sem.baseIcms, 0);
    EXPECT_DOUBLE_EQ(sem.valorIcms, 0);
    // A complement keeps a typed base; an empty one takes the total as it stands.
    EXPECT_DOUBLE_EQ(BaseIcmsComplemento(250.555, 0), 250.555);
    EXPECT_DOUBLE_EQ(BaseIcmsComplemento(250, 100), 100);
    EXPECT_DOUBLE_EQ(ValorIcmsComplemento(7, 250.5), 17.54);
}

TEST(RegrasCte, RateFromNatureStatesAndLoadingPlace)
{
    const auto sc = estado(17, 12, 17);
    struct Caso {
        const char* nome;
        std::optional<icms::Natureza> natureza;
        const char* tributo;
        const char* carregamento;
        const char* remetente;
        const char* destinatario;
        double aliquota;
        bool aviso;
    };
    const Caso casos[] = {
        {"no ICMS on the nature", natureza(false, true), "000", "", "SP", "BA", 0, false},
        {"no nature", std::nullopt, "000", "", "SP", "BA", 0, false},
        {"south to north-east", natureza(true, true), "000", "", "SP", "BA", 7, false},
        {"between southern states", natureza(true, true), "000", "", "SP", "SC", 12, false},
        {"imported goods' code", natureza(true, true), "100", "", "SP", "BA", 4, false},
        {"exempt code", natureza(true, true), "040", "", "SP", "BA", 0, true},
        {"abroad", natureza(true, true), "000", "", "SP", "EX", 0, true},
        {"nature without sharing", natureza(true, false), "000", "", "SP", "BA", 0, true},
        {"return travels back", natureza(true, true, true), "000", "", "BA", "SP", 7, false},
        {"same state: the state's rate", natureza(true, true), "000", "", "SC", "SC", 17, false},
        {"loaded in the consignee's state", natureza(true, true), "000", "SC", "SP", "SC", 17, false},
        {"loaded elsewhere", natureza(true, true), "000", "SP", "SC", "SC", 12, false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const QString origem =
            OrigemConhecimento(QString::fromLatin1(c.carregamento), QString::fromLatin1(c.remetente));
        const AliquotaCte a = AliquotaIcmsConhecimento(c.natureza, QString::fromLatin1(c.tributo), origem,
                                                       QString::fromLatin1(c.destinatario), sc);
        EXPECT_DOUBLE_EQ(a.aliquota, c.aliquota);
        EXPECT_EQ(a.icmsDevidoSemAliquota, c.aviso);
    }
}

TEST(RegrasCte, NatureDirection)
{
    const QString fora = QStringLiteral("O Cliente ACME está cadastrado fora do estado \rImpossível utilizar a "
                                        "Natureza de Operação 5.353");
    EXPECT_EQ(ConferirDirecaoNaturezaCte(cte::Normal, QStringLiteral("5.353"), QStringLiteral("ACME"), "BA", "SP"), fora);
    EXPECT_TRUE(ConferirDirecaoNaturezaCte(cte::Normal, QStringLiteral("6.353"), QStringLiteral("ACME"), "BA", "SP").isEmpty());
    EXPECT_TRUE(ConferirDirecaoNaturezaCte(cte::Normal, QStringLiteral("5.353"), QStringLiteral("ACME"), "SP", "SP").isEmpty());
    EXPECT_TRUE(ConferirDirecaoNaturezaCte(cte::Normal, QStringLiteral("6.353"), QStringLiteral("ACME"), "SP", "SP")
                    .contains("cadastrado dentro do estado"));
    // The loading state is the origin: loaded in the consignee's state, the transport stays inside it.
    EXPECT_TRUE(ConferirDirecaoNaturezaCte(cte::Normal, QStringLiteral("5.353"), QStringLiteral("ACME"), "BA",
                                           OrigemConhecimento("BA", "SP"))
                    .isEmpty());
    // An annulment takes either direction.
    EXPECT_TRUE(ConferirDirecaoNaturezaCte(cte::Anulacao, QStringLiteral("5.353"), QStringLiteral("ACME"), "BA", "SP").isEmpty());
}

TEST(RegrasCte, InterstateSharing)
{
    const auto ba = estado(18, 12, 18);
    const auto n = natureza(true, true);
    const QString nc = icms::NaoContribuinte;
    // A non-contributor payer in another state, 2018: 80 % to the destination.
    PartilhaCte p = CalcularPartilhaConhecimento("SP", "BA", nc, n, 2018, 1000, 7, ba);
    EXPECT_DOUBLE_EQ(p.percentual, 80);
    EXPECT_DOUBLE_EQ(p.baseDestino, 1000);
    EXPECT_DOUBLE_EQ(p.aliquotaFcp, 0);
    EXPECT_DOUBLE_EQ(p.valorFcp, 0);
    EXPECT_DOUBLE_EQ(p.aliquotaDestino, 18);
    EXPECT_DOUBLE_EQ(p.aliquotaInterestadual, 7);
    EXPECT_DOUBLE_EQ(p.valorOrigem, 22);   // (18 - 7) × 1000 / 100 × 20 %
    EXPECT_DOUBLE_EQ(p.valorDestino, 88);  // ... × 80 %
    // Every year from 2019 on gives it all to the destination.
    EXPECT_DOUBLE_EQ(CalcularPartilhaConhecimento("SP", "BA", nc, n, 2024, 1000, 7, ba).valorDestino, 110);
    // A destination without a final-consumer rate: its rate stays 0.
    const auto semConsumidor = estado(18, 12, 0);
    p = CalcularPartilhaConhecimento("SP", "SC", nc, n, 2024, 500, 12, semConsumidor);
    EXPECT_DOUBLE_EQ(p.aliquotaDestino, 0);
    EXPECT_DOUBLE_EQ(p.aliquotaInterestadual, 12);
    // Negative shares are kept as computed.
    EXPECT_DOUBLE_EQ(p.valorDestino, -60);
    // No sharing: a contributor or exempt payer, the same state (loaded
    // there), abroad, a nature that does not share.
    for (const auto& [o, d, ie, nat] :
         {std::tuple{"SP", "BA", icms::Contribuinte, n}, std::tuple{"SP", "BA", icms::Isento, n},
          std::tuple{"BA", "BA", nc, n}, std::tuple{"SP", "EX", nc, n}, std::tuple{"SP", "BA", nc, natureza(true, false)}}) {
        SCOPED_TRACE(QStringLiteral("%1 %2 %3").arg(o, d, ie).toStdString());
        const PartilhaCte z = CalcularPartilhaConhecimento(o, d, ie, nat, 2024, 1000, 7, ba);
        for (double v : {z.percentual, z.aliquotaDestino, z.aliquotaFcp, z.aliquotaInterestadual, z.baseDestino,
                         z.valorFcp, z.valorOrigem, z.valorDestino})
            EXPECT_DOUBLE_EQ(v, 0);
    }
}

TEST(RegrasCte, NumberingAndDacteTexts)
{
    EXPECT_EQ(ProximoNumeroConhecimento(std::nullopt), 1);
    EXPECT_EQ(ProximoNumeroConhecimento(0), 1);
    EXPECT_EQ(ProximoNumeroConhecimento(41), 42);
    EXPECT_EQ(NumeroDacte(1234), "000.001.234");
    EXPECT_EQ(NumeroDacte(123456789), "123.456.789");
    const QString chave = QStringLiteral("42240312345678000190570010000012341000012345");
    EXPECT_EQ(ChaveAcessoDacte(chave), "4224 0312 3456 7800 0190 5700 1000 0012 3410 0001 2345");
    EXPECT_EQ(ChaveAcessoDacte(ChaveAcessoDacte(chave)), ChaveAcessoDacte(chave));
    EXPECT_TRUE(ChaveAcessoDacte(QString()).isEmpty());
}

// The layout completion is the engine's own work: one engine shows it.
TEST(AtualizacaoCte, CarriedNfeColumnWidenedOnADatabaseThatKeptIt)
{
    db::Database anterior = transporteteste::anteriorAtualizado(
        QStringLiteral("cte_anterior_%1.fdb").arg(QCoreApplication::applicationPid()));
    const auto sql = [&](const QString& texto) { testsupport::runSql(anterior, texto); };
    const auto valor = [&](const QString& texto) { return testsupport::firstValue(anterior, texto); };
    const QString largura = "SELECT F.RDB$CHARACTER_LENGTH FROM RDB$RELATION_FIELDS RF JOIN RDB$FIELDS F ON "
                            "F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE WHERE RF.RDB$RELATION_NAME = "
                            "'IT_CONHECIMENTO_TRANSPORTE' AND RF.RDB$FIELD_NAME = 'ARQUIVO_XML_NFE'";
    EXPECT_EQ(valor(largura), "48");
    EXPECT_EQ(valor("SELECT ARQUIVO_XML_NFE FROM IT_CONHECIMENTO_TRANSPORTE"),
              "42240312345678000190550010000012341000012345");
    // An imported invoice's 48-character name now fits, and the new columns came with the layout.
    sql("INSERT INTO IT_CONHECIMENTO_TRANSPORTE (EMPRESA, SERIE, NUMERO, SEQ, ARQUIVO_XML_NFE, NUMERO_NOTA_FISCAL) "
        "VALUES (1, 1, 1, 2, '42240312345678000190550010000012341000012345-nfe', 7)");
    EXPECT_EQ(valor("SELECT COUNT(*) FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = 'CONHECIMENTO_TRANSPORTE' "
                    "AND RDB$FIELD_NAME IN ('FRETE_VALOR', 'NOME_DESTINATARIO', 'PROTOCOLO_ENVIO_CTE')"),
              "3");
    anterior.drop();
}

// ---- parties, payer kind, save checks, keys ----------------------------------

#include "invoice/chave_acesso.h"
#include "transport/participantes_cte.h"

namespace {

ClienteParticipanteCte clienteCte()
{
    ClienteParticipanteCte c;
    c.cadastro = 12;
    c.nome = QStringLiteral("DESTINO LTDA");
    c.fantasia = QStringLiteral("DESTINO");
    c.codigoCidade = 2927408;
    c.cidade = QStringLiteral("SALVADOR");
    c.estado = QStringLiteral("BA");
    c.cnpjCpf = QStringLiteral("11.222.333/0001-81");
    c.tipoIe = QStringLiteral("CONTRIBUINTE");
    c.pais = 1058;
    c.consumidorFinal = QStringLiteral("1");
    c.enderecoEntrega = QStringLiteral("RUA DA ENTREGA");
    c.codigoCidadeEntrega = 2927408;
    return c;
}

} // namespace

TEST(ParticipantesCte, PartyCopyAndPayerKind)
{
    // Each party fills its own group; the consignee also the delivery address
    // and the final-consumer flag, the payer the flag.
    const auto destinatario = ColunasParticipanteCte(parte_cte::Destinatario, clienteCte());
    EXPECT_EQ(destinatario.value("DESTINATARIO").toInt(), 12);
    EXPECT_EQ(destinatario.value("NOME_DESTINATARIO").toString(), "DESTINO LTDA");
    EXPECT_EQ(destinatario.value("CIDADE_DESTINATARIO").toInt(), 2927408);
    EXPECT_EQ(destinatario.value("NOME_CIDADE_DESTINATARIO").toString(), "SALVADOR");
    EXPECT_EQ(destinatario.value("PAIS_DESTINATARIO").toInt(), 1058);
    EXPECT_EQ(destinatario.value("ENDERECO_ENTREGA").toString(), "RUA DA ENTREGA");
    EXPECT_TRUE(destinatario.contains("CONSUMIDOR_FINAL"));
    const auto remetente = ColunasParticipanteCte(parte_cte::Remetente, clienteCte());
    EXPECT_EQ(remetente.size(), 16);
    EXPECT_FALSE(remetente.contains("ENDERECO_ENTREGA"));
    EXPECT_FALSE(remetente.contains("CONSUMIDOR_FINAL"));
    EXPECT_EQ(ColunasParticipanteCte(parte_cte::Tomador, clienteCte()).value("CONSUMIDOR_FINAL").toString(), "1");
    // A customer not found empties the same columns.
    const auto vazio = ColunasParticipanteCte(parte_cte::Destinatario, std::nullopt);
    EXPECT_EQ(vazio.keys(), destinatario.keys());
    for (const QVariant& v : vazio)
        EXPECT_TRUE(v.isNull());
    EXPECT_TRUE(ColunasParticipanteCte(QString(), clienteCte()).isEmpty());

    // The dispatcher: a carrier, its registration kind, copied as payer when it pays.
    struct Caso {
        const char* cnpj;
        const char* ie;
        const char* tipo;
    };
    for (const Caso& c : {Caso{"11.222.333/0001-81", "251040852", "CONTRIBUINTE"},
                          Caso{"11.222.333/0001-81", "isenta", "ISENTO"},
                          Caso{"11.222.333/0001-81", "", "NÃO CONTRIBUINTE"},
                          Caso{"11222333000181", "251040852", "NÃO CONTRIBUINTE"}})
        EXPECT_EQ(TipoIeExpedidor(QString::fromLatin1(c.cnpj), QString::fromLatin1(c.ie)), QString::fromUtf8(c.tipo))
            << c.cnpj << " " << c.ie;
    TransportadoraCte t;
    t.cadastro = 3;
    t.nome = QStringLiteral("TRANSPORTADORA");
    t.cnpjCpf = QStringLiteral("11.222.333/0001-81");
    const auto expedidor = ColunasExpedidorCte(t, false);
    EXPECT_EQ(expedidor.value("EMISSOR_DOC_ANTERIOR").toInt(), 3);
    EXPECT_EQ(expedidor.value("TIPO_IE_EXPEDIDOR").toString(), "NÃO CONTRIBUINTE");
    EXPECT_FALSE(expedidor.contains("TOMADOR"));
    const auto pagador = ColunasExpedidorCte(t, true);
    EXPECT_EQ(pagador.value("TOMADOR").toInt(), 3);
    EXPECT_EQ(pagador.value("NOME_TOMADOR").toString(), "TRANSPORTADORA");

    // The payer kind.
    using A = EfeitoTomadorCte::Acao;
    EXPECT_EQ(EfeitoTipoTomador("Remetente").parte, parte_cte::Remetente);
    EXPECT_EQ(EfeitoTipoTomador("Destinatário").parte, parte_cte::Destinatario);
    EXPECT_EQ(EfeitoTipoTomador("Expedidor").acao, A::CopiarExpedidor);
    EXPECT_EQ(EfeitoTipoTomador("Outro").acao, A::Limpar);
    EXPECT_EQ(EfeitoTipoTomador("Recebedor").acao, A::Limpar);
    EXPECT_TRUE(ParteEhTomador(parte_cte::Recebedor, "Recebedor"));
    EXPECT_FALSE(ParteEhTomador(parte_cte::Remetente, "Outro"));
    EXPECT_FALSE(ParteEhTomador(parte_cte::Destinatario, "Remetente"));
}

TEST(ParticipantesCte, SaveChecksInOrderByTrigger)
{
    CabecalhoCte completo;
    completo.status = cte::Pendente;
    completo.tipoCte = cte::Normal;
    completo.remetente = 1;
    completo.textoEmissao = QStringLiteral("10/06/2024");
    completo.destinatario = 2;
    completo.produtoPredominante = QStringLiteral("MADEIRA");
    completo.textoPrevisaoEntrega = QStringLiteral("12/06/2024");
    completo.natureza = QStringLiteral("6.353");
    completo.tributoIcms = QStringLiteral("000");
    completo.quantidadeNotaFiscal = 10;
    completo.totalNotaFiscal = 500;
    completo.unidadeNotaFiscal = QStringLiteral("KG");
    completo.numeroCiot = QStringLiteral("123");
    completo.placa = QStringLiteral("ABC1D23");
    completo.tipoTomador = QStringLiteral("Destinatário");
    const auto sim = [](const QString&) { return true; };
    EXPECT_FALSE(ConferirGravacaoCte(completo, true, sim));

    // Each case breaks one thing of the complete header: the field refused,
    // whether a grid's header save refuses it too.
    struct Caso {
        const char* nome;
        std::function<void(CabecalhoCte&)> quebrar;
        const char* campo;
        bool tambemNaGrade;
    };
    const Caso casos[] = {
        {"sent", [](CabecalhoCte& c) { c.status = cte::Enviada; }, "NUMERO", true},
        {"shipper", [](CabecalhoCte& c) { c.remetente = 0; }, "REMETENTE", true},
        {"issue date", [](CabecalhoCte& c) { c.textoEmissao = "31/02/2024"; }, "EMISSAO", true},
        {"consignee", [](CabecalhoCte& c) { c.destinatario = 0; }, "DESTINATARIO", true},
        {"product", [](CabecalhoCte& c) { c.produtoPredominante = " "; }, "PRODUTO_PREDOMINANTE", true},
        {"delivery", [](CabecalhoCte& c) { c.textoPrevisaoEntrega = "  /  /    "; }, "PREVISAO_ENTREGA", true},
        {"nature", [](CabecalhoCte& c) { c.natureza.clear(); }, "NATUREZA_OPERACAO", true},
        {"tax code", [](CabecalhoCte& c) { c.tributoIcms.clear(); }, "TRIBUTO_ICMS", true},
        {"quantity", [](CabecalhoCte& c) { c.quantidadeNotaFiscal = 0; }, "QUANTIDADE_NOTA_FISCAL", false},
        {"unit", [](CabecalhoCte& c) { c.unidadeNotaFiscal.clear(); }, "UNIDADE_NOTA_FISCAL", false},
        {"plate", [](CabecalhoCte& c) { c.placa.clear(); }, "PLACA_CAMINHAO", false},
        {"other payer", [](CabecalhoCte& c) { c.tipoTomador = "Outro"; }, "TOMADOR", false},
        {"complement key", [](CabecalhoCte& c) { c.tipoCte = cte::Complemento; c.quantidadeNotaFiscal = 0; },
         "CHAVE_ACESSO_CTE_ORIGINAL", false},
        // Two faults: the first in order is told.
        {"shipper before nature", [](CabecalhoCte& c) { c.natureza.clear(); c.remetente = 0; }, "REMETENTE", true},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        CabecalhoCte h = completo;
        c.quebrar(h);
        const auto r = ConferirGravacaoCte(h, true, sim);
        ASSERT_TRUE(r);
        EXPECT_EQ(r->campo.toStdString(), c.campo);
        EXPECT_FALSE(r->mensagem.isEmpty());
        EXPECT_EQ(ConferirGravacaoCte(h, false, sim).has_value(), c.tambemNaGrade);
    }
    CabecalhoCte gerada = completo;
    gerada.status = cte::Gerada;
    EXPECT_FALSE(ConferirGravacaoCte(gerada, true, sim));
    // No CIOT asks; "No" stops on its tab without a message.
    CabecalhoCte semCiot = completo;
    semCiot.numeroCiot.clear();
    QStringList perguntas;
    const auto r = ConferirGravacaoCte(semCiot, true, [&](const QString& p) {
        perguntas << p;
        return false;
    });
    ASSERT_TRUE(r);
    EXPECT_EQ(r->aba, " Dados Adicionais ");
    EXPECT_TRUE(r->mensagem.isEmpty());
    EXPECT_EQ(perguntas, QStringList{"O Número do CIOT não foi informado. Continuar mesmo assim?"});
    EXPECT_FALSE(ConferirGravacaoCte(semCiot, false, [](const QString&) { return false; }));
}

TEST(ParticipantesCte, KeysTypedAndCarried)
{
    EXPECT_TRUE(ConferirChaveDigitadaCte(QString()).isEmpty());
    EXPECT_TRUE(ConferirChaveDigitadaCte(QString(44, QLatin1Char('1')) + QStringLiteral("  ")).isEmpty());
    EXPECT_EQ(ConferirChaveDigitadaCte(QString(43, QLatin1Char('1'))), "Chave de acesso inválida. Verifique...");

    const QString nfe = MontarChaveAcesso(42, "2403", "12.345.678/0001-90", "55", 1, 7, 1, 7);
    // Read from among separators.
    const QString comSeparadores = nfe.left(4) + " " + nfe.mid(4, 20) + "-" + nfe.mid(24) + ".";
    EXPECT_EQ(ConferirChaveCarregadaCte(comSeparadores, "55").digitos, nfe);
    EXPECT_TRUE(ConferirChaveCarregadaCte(comSeparadores, "55").pergunta.isEmpty());
    EXPECT_FALSE(ConferirChaveCarregadaCte(nfe.left(43), "55").recusa.isEmpty());
    // A wrong check digit, or a CT-e's key among NF-e, is asked about.
    QString errada = nfe;
    errada[43] = QLatin1Char(errada[43] == QLatin1Char('0') ? '1' : '0');
    EXPECT_TRUE(ConferirChaveCarregadaCte(errada, "55").pergunta.contains("Dígito Verificador"));
    EXPECT_TRUE(ConferirChaveCarregadaCte(nfe, "57").pergunta.contains("Modelo 55"));
}

TEST(ParticipantesCte, PaperInvoiceCnpjOrCpfOfAnAnnulledSubstitute)
{
    struct Caso {
        QString digitado, texto, recusa;
    } casos[] = {
        {"11222333000181", "11.222.333/0001-81", ""},
        {"11.222.333/0001-82", "11.222.333/0001-82", "C.N.P.J.  inválido.  Verifique..."},
        {"111 444 777 35", "111.444.777-35", ""},
        {"111.444.777-36", "111.444.777-36", "C.P.F.  inválido.  Verifique..."},
        {"12.345-6", "123456", "C.N.P.J.  ou  C.P.F.  inválido.  Verifique..."},
        {"ISENTO", "", "C.N.P.J.  ou  C.P.F.  inválido.  Verifique..."},
    };
    for (const Caso& c : casos) {
        const ConferenciaCnpjCpf r = ConferirCnpjCpfNotaPapelCte(c.digitado);
        EXPECT_EQ(r.texto, c.texto) << c.digitado.toStdString();
        EXPECT_EQ(r.recusa, c.recusa) << c.digitado.toStdString();
    }
}
