#pragma once
// NF-e and CT-e files written in the order and with the groups of the
// published layouts (NF-e 3.10/4.00, CT-e 3.00/4.00), as the suppliers'
// and carriers' programs send them: for the reader's tests and benchmark.
#include "invoice/chave_acesso.h"

#include <QByteArray>
#include <QDate>
#include <QString>

namespace exemplo_xml {

struct OpcoesNfe {
    QString versao = QStringLiteral("4.00");
    QString prefixo;            // "nfe:" writes every element with that prefix
    bool processada = true;     // nfeProc with protNFe, or the bare NFe
    int itens = 2;
    int duplicatas = 3;
    QStringList referenciadas;  // refNFe keys
    QString cnpjEmitente = QStringLiteral("11222333000181");
    QString modelo = QStringLiteral("55");
    bool csosn = false;
    QString cstIpi = QStringLiteral("50");
    QString dhEmi = QStringLiteral("2026-11-30T23:30:00-03:00");
    QString xProd = QStringLiteral("PARAFUSO &amp; PORCA <![CDATA[M8]]>");
    QString fone = QStringLiteral("4733334444");
    // Totals and instalments summed from the items (no insurance), as an
    // entry that is to be closed needs them; else the fixed totals above.
    bool totaisDosItens = false;
    int numero = 1234; // nNF
    QString ieEmitente = QStringLiteral("254123456");
    QString fantasiaEmitente = QStringLiteral("Pecas Sul");
    QString bairroEmitente = QStringLiteral("Centro");
    QString uCom = QStringLiteral("UN");   // the unit every item is sold in
    QString xPed = QStringLiteral("4512"); // the buyer's order every item names
    QString cnpjDestinatario = QStringLiteral("99888777000161");
};

inline QString chaveNfe(const QString& cnpj, const QString& modelo = QStringLiteral("55"), int numero = 1234)
{
    return MontarChaveAcesso(42, QStringLiteral("2611"), cnpj, modelo, 1, numero, 1, 12345678);
}

inline QByteArray nfe(const OpcoesNfe& o = {})
{
    const QString p = o.prefixo;
    const auto e = [&](const QString& nome, const QString& valor) {
        return QStringLiteral("<%1%2>%3</%1%2>").arg(p, nome, valor);
    };
    const QString chave = chaveNfe(o.cnpjEmitente, o.modelo, o.numero);
    const QString ns = p.isEmpty() ? QStringLiteral("xmlns=\"http://www.portalfiscal.inf.br/nfe\"")
                                   : QStringLiteral("xmlns:%1=\"http://www.portalfiscal.inf.br/nfe\"").arg(p.chopped(1));
    QString x = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
    if (o.processada)
        x += QStringLiteral("<%1nfeProc %2 versao=\"%3\">").arg(p, ns, o.versao);
    x += QStringLiteral("<%1NFe%2>").arg(p, o.processada ? QString() : QLatin1Char(' ') + ns);
    x += QStringLiteral("<%1infNFe versao=\"%2\" Id=\"NFe%3\">").arg(p, o.versao, chave);
    // ide
    x += QStringLiteral("<%1ide>").arg(p) + e("cUF", "42") + e("cNF", "12345678") + e("natOp", "VENDA");
    if (o.versao == QLatin1String("3.10"))
        x += e("indPag", "1");
    x += e("mod", o.modelo) + e("serie", "1") + e("nNF", QString::number(o.numero)) + e("dhEmi", o.dhEmi) + e("tpNF", "1")
         + e("idDest", "1") + e("cMunFG", "4209102") + e("tpImp", "1") + e("tpEmis", "1") + e("cDV", chave.right(1))
         + e("tpAmb", "1") + e("finNFe", "1") + e("indFinal", "0") + e("indPres", "9") + e("procEmi", "0")
         + e("verProc", "1.0");
    for (const QString& r : o.referenciadas)
        x += QStringLiteral("<%1NFref>").arg(p) + e("refNFe", r) + QStringLiteral("</%1NFref>").arg(p);
    x += QStringLiteral("</%1ide>").arg(p);
    // emit
    x += QStringLiteral("<%1emit>").arg(p) + e("CNPJ", o.cnpjEmitente) + e("xNome", "Fornecedora de Pecas Ltda")
         + e("xFant", o.fantasiaEmitente) + QStringLiteral("<%1enderEmit>").arg(p) + e("xLgr", "Rua das Industrias")
         + e("nro", "100") + e("xCpl", "Galpao 2") + e("xBairro", o.bairroEmitente) + e("cMun", "4209102")
         + e("xMun", "Joinville") + e("UF", "SC") + e("CEP", "89201000") + e("cPais", "1058") + e("xPais", "Brasil")
         + (o.fone.isEmpty() ? QString() : e("fone", o.fone)) + QStringLiteral("</%1enderEmit>").arg(p)
         + e("IE", o.ieEmitente) + e("CRT", o.csosn ? "1" : "3") + QStringLiteral("</%1emit>").arg(p);
    // dest
    x += QStringLiteral("<%1dest>").arg(p) + e("CNPJ", o.cnpjDestinatario) + e("xNome", "Industria Compradora SA")
         + QStringLiteral("<%1enderDest>").arg(p) + e("xLgr", "Av Brasil") + e("nro", "1") + e("xBairro", "Distrito")
         + e("cMun", "4106902") + e("xMun", "Curitiba") + e("UF", "PR") + e("CEP", "80000000")
         + QStringLiteral("</%1enderDest>").arg(p) + e("indIEDest", "1") + e("IE", "1234567890")
         + QStringLiteral("</%1dest>").arg(p);
    for (int n = 1; n <= o.itens; ++n) {
        x += QStringLiteral("<%1det nItem=\"%2\"><%1prod>").arg(p).arg(n) + e("cProd", QStringLiteral("P-%1").arg(n))
             + e("cEAN", n == 1 ? QStringLiteral("7891234567895") : QStringLiteral("SEM GTIN")) + e("xProd", o.xProd)
             + e("NCM", "73181500") + e("CEST", "0100100") + e("CFOP", "5101") + e("uCom", o.uCom)
             + e("qCom", "10.0000") + e("vUnCom", "2.5000000000") + e("vProd", "25.00")
             + e("cEANTrib", n == 1 ? QStringLiteral("7891234567895") : QStringLiteral("SEM GTIN")) + e("uTrib", "CX")
             + e("qTrib", "1.0000") + e("vUnTrib", "25.0000000000") + e("vFrete", "1.50")
             + e("vSeg", o.totaisDosItens ? QStringLiteral("0.00") : QStringLiteral("0.50"))
             + e("vDesc", "2.00") + e("vOutro", "0.75") + e("indTot", "1") + e("xPed", o.xPed)
             + e("nItemPed", QString::number(n)) + QStringLiteral("</%1prod><%1imposto>").arg(p);
        if (o.csosn)
            x += QStringLiteral("<%1ICMS><%1ICMSSN102>").arg(p) + e("orig", "0") + e("CSOSN", "102")
                 + QStringLiteral("</%1ICMSSN102></%1ICMS>").arg(p);
        else if (n % 2 == 0)
            x += QStringLiteral("<%1ICMS><%1ICMS40>").arg(p) + e("orig", "0") + e("CST", "40")
                 + QStringLiteral("</%1ICMS40></%1ICMS>").arg(p);
        else
            x += QStringLiteral("<%1ICMS><%1ICMS00>").arg(p) + e("orig", "0") + e("CST", "00") + e("modBC", "3")
                 + e("vBC", "25.00") + e("pICMS", "17.00") + e("vICMS", "4.25")
                 + QStringLiteral("</%1ICMS00></%1ICMS>").arg(p);
        x += QStringLiteral("<%1IPI>").arg(p) + e("cEnq", "999") + QStringLiteral("<%1IPITrib>").arg(p)
             + e("CST", o.cstIpi) + e("vBC", "25.00") + e("pIPI", "5.00") + e("vIPI", "1.25")
             + QStringLiteral("</%1IPITrib></%1IPI>").arg(p);
        x += QStringLiteral("<%1PIS><%1PISAliq>").arg(p) + e("CST", "01") + e("vBC", "25.00") + e("pPIS", "1.65")
             + e("vPIS", "0.41") + QStringLiteral("</%1PISAliq></%1PIS>").arg(p);
        x += QStringLiteral("<%1COFINS><%1COFINSAliq>").arg(p) + e("CST", "01") + e("vBC", "25.00")
             + e("pCOFINS", "7.60") + e("vCOFINS", "1.90") + QStringLiteral("</%1COFINSAliq></%1COFINS>").arg(p);
        x += QStringLiteral("</%1imposto></%1det>").arg(p);
    }
    // Fixed totals, or the items' sums (in cents: odd items carry ICMS).
    const auto centavos = [](qint64 c) { return QStringLiteral("%1.%2").arg(c / 100).arg(c % 100, 2, 10, QLatin1Char('0')); };
    const qint64 n = o.itens, comIcms = (o.itens + 1) / 2;
    const qint64 vNF = o.totaisDosItens ? n * (2500 - 200 + 150 + 75 + 125) : 27180;
    const auto total = [&](const char* fixo, qint64 somaItens) {
        return o.totaisDosItens ? centavos(somaItens) : QString::fromLatin1(fixo);
    };
    x += QStringLiteral("<%1total><%1ICMSTot>").arg(p) + e("vBC", total("100.00", comIcms * 2500))
         + e("vICMS", total("17.00", comIcms * 425)) + e("vICMSDeson", "0.00") + e("vFCP", "0.00")
         + e("vBCST", total("10.00", 0)) + e("vST", total("1.80", 0)) + e("vFCPST", "0.00") + e("vFCPSTRet", "0.00")
         + e("vProd", total("250.00", n * 2500)) + e("vFrete", total("15.00", n * 150)) + e("vSeg", total("5.00", 0))
         + e("vDesc", total("20.00", n * 200)) + e("vII", "0.00") + e("vIPI", total("12.50", n * 125))
         + e("vIPIDevol", "0.00") + e("vPIS", total("4.10", n * 41)) + e("vCOFINS", total("19.00", n * 190))
         + e("vOutro", total("7.50", n * 75)) + e("vNF", centavos(vNF)) + QStringLiteral("</%1ICMSTot></%1total>").arg(p);
    x += QStringLiteral("<%1transp>").arg(p) + e("modFrete", "0") + QStringLiteral("<%1transporta>").arg(p)
         + e("CNPJ", "44555666000181") + e("xNome", "Transportes Rapidos") + QStringLiteral("</%1transporta></%1transp>").arg(p);
    if (o.duplicatas > 0) {
        x += QStringLiteral("<%1cobr><%1fat>").arg(p) + e("nFat", "1234") + e("vOrig", centavos(vNF))
             + e("vLiq", centavos(vNF)) + QStringLiteral("</%1fat>").arg(p);
        // The first instalment takes what the division leaves over.
        const qint64 parcela = vNF / o.duplicatas;
        for (int d = 1; d <= o.duplicatas; ++d)
            x += QStringLiteral("<%1dup>").arg(p) + e("nDup", QStringLiteral("%1").arg(d, 3, 10, QLatin1Char('0')))
                 + e("dVenc", QDate(2026, 12, 5).addDays(5 * (d - 1)).toString(QStringLiteral("yyyy-MM-dd")))
                 + e("vDup", centavos(d == 1 ? vNF - parcela * (o.duplicatas - 1) : parcela))
                 + QStringLiteral("</%1dup>").arg(p);
        x += QStringLiteral("</%1cobr>").arg(p);
    }
    if (o.versao == QLatin1String("4.00"))
        x += QStringLiteral("<%1pag><%1detPag>").arg(p) + e("indPag", "1") + e("tPag", "15") + e("vPag", centavos(vNF))
             + QStringLiteral("</%1detPag></%1pag>").arg(p);
    x += QStringLiteral("<%1infAdic>").arg(p) + e("infCpl", "Pedido 4512") + QStringLiteral("</%1infAdic>").arg(p);
    x += QStringLiteral("</%1infNFe>").arg(p);
    x += QStringLiteral("<Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\"><SignedInfo><Reference URI=\"#NFe%1\">"
                        "<DigestValue>abc=</DigestValue></Reference></SignedInfo><SignatureValue>def=</SignatureValue>"
                        "</Signature>")
             .arg(chave);
    x += QStringLiteral("</%1NFe>").arg(p);
    if (o.processada)
        x += QStringLiteral("<%1protNFe versao=\"%2\"><%1infProt>").arg(p, o.versao) + e("tpAmb", "1")
             + e("verAplic", "SVRS") + e("chNFe", chave) + e("dhRecbto", "2026-11-30T23:31:00-03:00")
             + e("nProt", "342260000012345") + e("digVal", "abc=") + e("cStat", "100")
             + e("xMotivo", "Autorizado o uso da NF-e") + QStringLiteral("</%1infProt></%1protNFe></%1nfeProc>").arg(p);
    return x.toUtf8();
}

// A CT-e whose freight is charged to the party `toma` names (4: another
// party, in toma4).
inline QByteArray cte(const QString& versao, int toma)
{
    const QString chave = chaveNfe(QStringLiteral("44555666000181"), QStringLiteral("57"), 777);
    const auto e = [](const QString& nome, const QString& valor) { return QStringLiteral("<%1>%2</%1>").arg(nome, valor); };
    const auto parte = [&](const QString& grupo, const QString& ender, const QString& cnpj, const QString& nome) {
        return QStringLiteral("<%1>").arg(grupo) + e("CNPJ", cnpj) + e("IE", "ISENTO") + e("xNome", nome)
               + QStringLiteral("<%1>").arg(ender) + e("xLgr", "Rua " + nome) + e("nro", "1") + e("xBairro", "Centro")
               + e("cMun", "4209102") + e("xMun", "Joinville") + e("CEP", "89201000") + e("UF", "SC")
               + QStringLiteral("</%1></%2>").arg(ender, grupo);
    };
    QString x = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><cteProc xmlns=\"http://www.portalfiscal.inf.br/cte\" "
                               "versao=\"%1\"><CTe xmlns=\"http://www.portalfiscal.inf.br/cte\"><infCte versao=\"%1\" Id=\"CTe%2\">")
                    .arg(versao, chave);
    x += QStringLiteral("<ide>") + e("cUF", "42") + e("cCT", "12345678") + e("CFOP", "5353") + e("natOp", "FRETE")
         + e("mod", "57") + e("serie", "1") + e("nCT", "777") + e("dhEmi", "2026-11-30T10:00:00-03:00") + e("tpImp", "1")
         + e("tpEmis", "1") + e("cDV", chave.right(1)) + e("tpAmb", "1") + e("tpCTe", "0") + e("procEmi", "0")
         + e("verProc", "1.0") + e("cMunEnv", "4209102") + e("xMunEnv", "Joinville") + e("UFEnv", "SC")
         + e("modal", "01") + e("tpServ", "0") + e("cMunIni", "4209102") + e("xMunIni", "Joinville") + e("UFIni", "SC")
         + e("cMunFim", "4106902") + e("xMunFim", "Curitiba") + e("UFFim", "PR") + e("retira", "1");
    if (toma == 4)
        x += QStringLiteral("<toma4>") + e("toma", "4") + e("CNPJ", "12312312000112") + e("xNome", "Outro Pagador")
             + QStringLiteral("</toma4>");
    else
        x += QStringLiteral("<toma3>") + e("toma", QString::number(toma)) + QStringLiteral("</toma3>");
    x += QStringLiteral("</ide>");
    x += QStringLiteral("<emit>") + e("CNPJ", "44555666000181") + e("IE", "254999888") + e("xNome", "Transportes Rapidos")
         + QStringLiteral("<enderEmit>") + e("xLgr", "Rod BR 101") + e("nro", "KM 5") + e("xBairro", "Zona Industrial")
         + e("cMun", "4209102") + e("xMun", "Joinville") + e("CEP", "89201000") + e("UF", "SC") + e("fone", "4730001000")
         + QStringLiteral("</enderEmit>") + (versao == QLatin1String("4.00") ? e("CRT", "3") : QString())
         + QStringLiteral("</emit>");
    x += parte("rem", "enderReme", "11222333000181", "Remetente");
    x += parte("exped", "enderExped", "22333444000103", "Expedidor");
    x += parte("receb", "enderReceb", "33444555000107", "Recebedor");
    x += parte("dest", "enderDest", "99888777000161", "Destinatario");
    x += QStringLiteral("<vPrest>") + e("vTPrest", "350.00") + e("vRec", "350.00") + QStringLiteral("</vPrest>");
    x += QStringLiteral("<imp><ICMS><ICMS00>") + e("CST", "00") + e("vBC", "350.00") + e("pICMS", "12.00")
         + e("vICMS", "42.00") + QStringLiteral("</ICMS00></ICMS></imp>");
    x += QStringLiteral("</infCte></CTe><protCTe versao=\"%1\"><infProt>").arg(versao) + e("chCTe", chave)
         + e("cStat", "100") + QStringLiteral("</infProt></protCTe></cteProc>");
    return x.toUtf8();
}

} // namespace exemplo_xml
