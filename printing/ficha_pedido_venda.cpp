#include "printing/ficha_pedido_venda.h"

#include "frames/formularios.h"
#include "printing/blocos_documento_comercial.h"
#include "printing/documentos_financeiros.h"
#include "printing/email_fornecedor.h"
#include "printing/layouts_financeiros.h"
#include "platform/report/format.h"
#include "services/globais.h"
#include "services/impressao_texto.h"
#include "services/mensagens.h"
#include "services/parsis.h"
#include "services/udm.h"

namespace fichapedidovenda {

using namespace blocoscomerciais;

QString sqlPedido()
{
    // One row per item; CADASTRO names the order so that a missing one reads
    // as not found.
    return QStringLiteral(
        "SELECT P.NUMERO AS CADASTRO, P.NUMERO, P.EMISSAO, P.NUMERO_PEDIDO, P.CLIENTE, CL.NOME AS NOME_CLIENTE, "
        "CL.CNPJ_CPF AS CNPJ_CPF_CLIENTE, CL.IE_RG AS IE_RG_CLIENTE, CL.ENDERECO AS ENDERECO_CLIENTE, "
        "CL.NUMERO_ENDERECO AS NUMERO_ENDERECO_CLIENTE, CL.COMPLEMENTO AS COMPLEMENTO_CLIENTE, "
        "CL.BAIRRO AS BAIRRO_CLIENTE, CL.CEP AS CEP_CLIENTE, CI.NOME AS NOME_CIDADE_CLIENTE, "
        "CL.ESTADO AS ESTADO_CLIENTE, CL.FONE AS FONE_CLIENTE, CL.FAX AS FAX_CLIENTE, CL.EMAIL AS EMAIL_NFE_CLIENTE, "
        "CL.EMAIL_DEPTO_COMPRAS AS EMAIL_DEPTO_COMPRAS_CLIENTE, P.CONTATO, CL.SUFRAMA AS SUFRAMA_CLIENTE, "
        "P.ENDERECO_ENTREGA, P.NUMERO_ENDERECO_ENTREGA, P.BAIRRO_ENTREGA, P.CEP_ENTREGA, P.CIDADE_ENTREGA, "
        "P.ESTADO_ENTREGA, P.COMPLEMENTO_ENTREGA, I.PRODUTO, I.DESCRICAO_PRODUTO, I.UNIDADE_PRODUTO, I.VALOR, "
        "I.TOTAL AS TOTAL_ITEM, I.CUBAGEM AS CUBAGEM_ITEM, I.OBSERVACAO AS OBSERVACAO_ITEM, P.TOTAL AS TOTAL_PEDIDO, "
        "P.CUBAGEM, P.TRANSPORTADORA, TR.NOME AS NOME_TRANSPORTADORA, TR.CNPJ_CPF AS CNPJ_CPF_TRANSPORTADORA, "
        "TR.IE_RG AS IE_RG_TRANSPORTADORA, MF.DESCRICAO AS DESCRICAO_MODALIDADE_FRETE, P.TRANSPORTADORA_PLACA, "
        "P.MOTORISTA, M.NOME AS NOME_MOTORISTA, P.VALOR_FRETE, P.INSTRUCAO_COBRANCA_FRETE, "
        "ICF.DESCRICAO AS DESCRICAO_INSTRUCAO, P.OBSERVACAO_FRETE, P.OBSERVACAO "
        "FROM PEDIDO_VENDA P "
        "LEFT JOIN CLIENTE CL ON CL.EMPRESA = P.EMPRESA AND CL.CADASTRO = P.CLIENTE "
        "LEFT JOIN CIDADE CI ON CI.CADASTRO = CL.CODIGO_CIDADE "
        "LEFT JOIN IT_PEDIDO_VENDA I ON I.EMPRESA = P.EMPRESA AND I.NUMERO = P.NUMERO "
        "LEFT JOIN TRANSPORTADORA TR ON TR.EMPRESA = P.EMPRESA AND TR.CADASTRO = P.TRANSPORTADORA "
        "LEFT JOIN MODALIDADE_FRETE MF ON MF.CADASTRO = P.MODALIDADE_FRETE "
        "LEFT JOIN IT_TRANSPORTADORA_MOTORISTA M ON M.EMPRESA = P.EMPRESA AND M.CADASTRO = P.TRANSPORTADORA "
        "AND M.SEQ = P.MOTORISTA "
        "LEFT JOIN INSTRUCAO_COBRANCA ICF ON ICF.EMPRESA = P.EMPRESA AND ICF.CADASTRO = P.INSTRUCAO_COBRANCA_FRETE "
        "WHERE P.EMPRESA = :EMPRESA AND P.NUMERO = :CADASTRO ORDER BY I.NUMERO, I.SEQ");
}

QVector<ParcelaPedidoVenda> lerParcelas(int empresa, int numero)
{
    QVector<ParcelaPedidoVenda> r;
    for (const QVariantMap& l : LerLinhasDocumento(
             QStringLiteral("SELECT IV.SEQ, IV.VENCIMENTO, IV.VALOR, IC.DESCRICAO AS DESCRICAO_INSTRUCAO_COBRANCA "
                            "FROM IT_PEDIDO_VENDA_VENCIMENTO IV LEFT JOIN INSTRUCAO_COBRANCA IC ON "
                            "IC.EMPRESA = IV.EMPRESA AND IC.CADASTRO = IV.INSTRUCAO_COBRANCA "
                            "WHERE IV.EMPRESA = :EMPRESA AND IV.NUMERO = :NUMERO ORDER BY IV.SEQ"),
             {{QStringLiteral("EMPRESA"), empresa}, {QStringLiteral("NUMERO"), numero}}))
        r.push_back({l.value(QStringLiteral("SEQ")).toInt(), l.value(QStringLiteral("VENCIMENTO")).toDate(),
                     l.value(QStringLiteral("VALOR")).toDouble(),
                     l.value(QStringLiteral("DESCRICAO_INSTRUCAO_COBRANCA")).toString()});
    return r;
}

// The company's fixed issuer texts of this document: its e-mail and the
// logged user as the contact.
void emissor(QString& email, QString& contato)
{
    email = ParsisEmpresaAtual().texto(parsis::Coluna::EMAIL);
    contato = nomeUsuario();
}

// The instalments of one column: odd SEQ on the left, even on the right.
double colunaParcelas(report::Band& b, double x, double y, double w, const QVector<ParcelaPedidoVenda>& parcelas,
                      int resto)
{
    const double xs[] = {0, 0.14, 0.36, 0.58};
    const char* titulos[] = {"PARCELA", "VENCIMENTO", "VALOR", "INSTRUÇÃO DE COBRANÇA"};
    for (int i = 0; i < 4; ++i)
        b.addLabel({x + xs[i] * w, y, (i < 3 ? xs[i + 1] - xs[i] : 1 - xs[i]) * w - 2, 9}, QString::fromUtf8(titulos[i]))
            .setPointSize(6)
            .setBold();
    double yy = y + 10;
    for (const ParcelaPedidoVenda& p : parcelas) {
        if (p.seq % 2 != resto)
            continue;
        const QString textos[] = {QString::number(p.seq), p.vencimento.toString(QStringLiteral("dd/MM/yyyy")),
                                  report::formatNumber(p.valor, QStringLiteral(",0.00")), p.instrucao};
        for (int i = 0; i < 4; ++i)
            b.addLabel({x + xs[i] * w, yy, (i < 3 ? xs[i + 1] - xs[i] : 1 - xs[i]) * w - 2, 10}, textos[i],
                       i == 2 ? Qt::AlignRight : Qt::AlignLeft);
        yy += 11;
    }
    return yy;
}

bool comEntrega(const report::Context& c)
{
    return !c.text(QStringLiteral("ENDERECO_ENTREGA")).trimmed().isEmpty();
}

void montar(report::Layout& l, const QVector<ParcelaPedidoVenda>& parcelas, const QString& mascaraCubagem)
{
    const double w = l.width();
    l.font = report::defaultFont(7);
    QString email, contato;
    emissor(email, contato);

    // 1: the title, the issuer and the customer.
    report::Band& t = l.title;
    double y = cabecalhoDocumento(t, w, QStringLiteral("Pedido de Venda"), QString(),
                                  {{QStringLiteral("ORDEM DE COMPRA"), {QStringLiteral("NUMERO_PEDIDO"), QString()}},
                                   {QStringLiteral("DATA DA EMISSÃO"), {QStringLiteral("EMISSAO"), QStringLiteral("dd/mm/yyyy")}}});
    y = emitente(t, y, w, email, contato);
    y = secao(t, y, QStringLiteral("DESTINATÁRIO"), w);
    caixaCodigoNome(t, 0, y, w * 0.7, QStringLiteral("RAZÃO SOCIAL"), QStringLiteral("CLIENTE"),
                    QStringLiteral("NOME_CLIENTE"));
    caixa(t, w * 0.7, y, w * 0.3, QStringLiteral("CNPJ/CPF"), QStringLiteral("CNPJ_CPF_CLIENTE"));
    y += alturaCaixa;
    caixa(t, 0, y, w * 0.4, QStringLiteral("ENDEREÇO"), QStringLiteral("ENDERECO_CLIENTE"));
    caixa(t, w * 0.4, y, w * 0.1, QStringLiteral("NÚMERO"), QStringLiteral("NUMERO_ENDERECO_CLIENTE"));
    caixa(t, w * 0.5, y, w * 0.2, QStringLiteral("COMPLEMENTO"), QStringLiteral("COMPLEMENTO_CLIENTE"));
    caixa(t, w * 0.7, y, w * 0.3, QStringLiteral("I.E. / R.G."), QStringLiteral("IE_RG_CLIENTE"));
    y += alturaCaixa;
    caixa(t, 0, y, w * 0.3, QStringLiteral("BAIRRO"), QStringLiteral("BAIRRO_CLIENTE"));
    caixa(t, w * 0.3, y, w * 0.12, QStringLiteral("CEP"), QStringLiteral("CEP_CLIENTE"));
    caixa(t, w * 0.42, y, w * 0.3, QStringLiteral("CIDADE"), QStringLiteral("NOME_CIDADE_CLIENTE"));
    caixa(t, w * 0.72, y, w * 0.06, QStringLiteral("UF"), QStringLiteral("ESTADO_CLIENTE"));
    caixa(t, w * 0.78, y, w * 0.22, QStringLiteral("REG. SUFRAMA"), QStringLiteral("SUFRAMA_CLIENTE"));
    y += alturaCaixa;
    caixa(t, 0, y, w * 0.18, QStringLiteral("FONE"), QStringLiteral("FONE_CLIENTE"));
    caixa(t, w * 0.18, y, w * 0.18, QStringLiteral("FAX"), QStringLiteral("FAX_CLIENTE"));
    caixa(t, w * 0.36, y, w * 0.24, QStringLiteral("NOME DO CONTATO"), QStringLiteral("CONTATO"));
    caixaCalculada(t, w * 0.6, y, w * 0.4, QStringLiteral("E-MAIL"), [](const report::Context& c) {
        const QString compras = c.text(QStringLiteral("EMAIL_DEPTO_COMPRAS_CLIENTE")).trimmed();
        return QVariant(compras.isEmpty() ? c.text(QStringLiteral("EMAIL_NFE_CLIENTE")).trimmed() : compras);
    });
    t.height = y + alturaCaixa + 4;

    // 2: the delivery address, only when the order has one.
    report::Group& entrega = l.addGroup(QStringLiteral("ENTREGA"), {QStringLiteral("CADASTRO")});
    report::Band& e = entrega.header;
    e.printWhen = comEntrega;
    y = secao(e, 0, QStringLiteral("ENDEREÇO DE ENTREGA DO DESTINATÁRIO"), w);
    caixa(e, 0, y, w * 0.45, QStringLiteral("ENDEREÇO"), QStringLiteral("ENDERECO_ENTREGA"));
    caixa(e, w * 0.45, y, w * 0.1, QStringLiteral("NÚMERO"), QStringLiteral("NUMERO_ENDERECO_ENTREGA"));
    caixa(e, w * 0.55, y, w * 0.45, QStringLiteral("BAIRRO"), QStringLiteral("BAIRRO_ENTREGA"));
    y += alturaCaixa;
    caixa(e, 0, y, w * 0.15, QStringLiteral("CEP"), QStringLiteral("CEP_ENTREGA"));
    caixa(e, w * 0.15, y, w * 0.35, QStringLiteral("CIDADE"), QStringLiteral("CIDADE_ENTREGA"));
    caixa(e, w * 0.5, y, w * 0.08, QStringLiteral("UF"), QStringLiteral("ESTADO_ENTREGA"));
    caixa(e, w * 0.58, y, w * 0.42, QStringLiteral("COMPLEMENTO"), QStringLiteral("COMPLEMENTO_ENTREGA"));
    e.height = y + alturaCaixa + 4;

    // 3 to 5: the items under their heads, then the totals of the last row.
    report::Group& itens = l.addGroup(QStringLiteral("ITENS"), {QStringLiteral("CADASTRO")});
    report::Band& h = itens.header;
    y = secao(h, 0, QStringLiteral("PRODUTOS/SERVIÇOS"), w);
    const double x[] = {0, 50, 330, 400, 430, 490};
    const char* cab[] = {"CÓDIGO", "DESCRIÇÃO DO PRODUTO/SERVIÇO", "CUBAGEM", "UN", "VALOR", "TOTAL"};
    for (int i = 0; i < 6; ++i)
        h.addLabel({x[i], y, (i < 5 ? x[i + 1] : w) - x[i] - 2, 10}, QString::fromUtf8(cab[i]),
                   i == 2 || i >= 4 ? Qt::AlignRight : Qt::AlignLeft)
            .setBold();
    h.addLine(y + 11);
    h.height = y + 13;
    report::Band& d = l.detail;
    d.addField({x[0], 0, 48, 10}, QStringLiteral("PRODUTO"));
    d.addField({x[1], 0, x[2] - x[1] - 2, 10}, QStringLiteral("DESCRICAO_PRODUTO"));
    d.addMemo({x[1], 10, x[2] - x[1] - 2, 10}, QStringLiteral("OBSERVACAO_ITEM"));
    d.addField({x[2], 0, x[3] - x[2] - 2, 10}, QStringLiteral("CUBAGEM_ITEM"), mascaraCubagem, Qt::AlignRight);
    d.addField({x[3], 0, 28, 10}, QStringLiteral("UNIDADE_PRODUTO"));
    d.addField({x[4], 0, x[5] - x[4] - 2, 10}, QStringLiteral("VALOR"), QStringLiteral(",0.00"), Qt::AlignRight);
    d.addField({x[5], 0, w - x[5], 10}, QStringLiteral("TOTAL_ITEM"), QStringLiteral(",0.00"), Qt::AlignRight);
    d.height = 20;
    report::Band& f = itens.footer;
    f.addLine(0);
    f.addLabel({x[1], 2, 200, 10}, QStringLiteral("TOTAIS")).setBold();
    f.addField({x[2], 2, x[3] - x[2] - 2, 10}, QStringLiteral("CUBAGEM"), mascaraCubagem, Qt::AlignRight).setBold();
    f.addField({x[5], 2, w - x[5], 10}, QStringLiteral("TOTAL_PEDIDO"), QStringLiteral(",0.00"), Qt::AlignRight)
        .setBold();
    f.addLine(14);
    f.height = 16;

    // 7 to 10: instalments, freight and carrier, remark.
    report::Band& s = l.summary;
    y = secao(s, 2, QStringLiteral("FORMAS DE PAGAMENTO"), w);
    y = std::max(colunaParcelas(s, 0, y, w / 2 - 4, parcelas, 1), colunaParcelas(s, w / 2 + 4, y, w / 2 - 4, parcelas, 0));
    y += 4;
    caixa(s, 0, y, w * 0.2, QStringLiteral("FRETE"), QStringLiteral("VALOR_FRETE"), QStringLiteral(",0.00"));
    caixaCodigoNome(s, w * 0.2, y, w * 0.35, QStringLiteral("INSTRUÇÃO FRETE"), QStringLiteral("INSTRUCAO_COBRANCA_FRETE"),
                    QStringLiteral("DESCRICAO_INSTRUCAO"));
    caixa(s, w * 0.55, y, w * 0.45, QStringLiteral("OBSERVAÇÃO"), QStringLiteral("OBSERVACAO_FRETE"));
    y += alturaCaixa + 2;
    y = secao(s, y, QStringLiteral("TRANSPORTADORA"), w);
    caixaCodigoNome(s, 0, y, w * 0.5, QStringLiteral("RAZÃO SOCIAL"), QStringLiteral("TRANSPORTADORA"),
                    QStringLiteral("NOME_TRANSPORTADORA"));
    caixa(s, w * 0.5, y, w * 0.25, QStringLiteral("CNPJ/CPF"), QStringLiteral("CNPJ_CPF_TRANSPORTADORA"));
    caixa(s, w * 0.75, y, w * 0.25, QStringLiteral("I.E. / R.G."), QStringLiteral("IE_RG_TRANSPORTADORA"));
    y += alturaCaixa;
    caixa(s, 0, y, w * 0.35, QStringLiteral("MODALIDADE DO FRETE"), QStringLiteral("DESCRICAO_MODALIDADE_FRETE"));
    caixa(s, w * 0.35, y, w * 0.15, QStringLiteral("PLACA"), QStringLiteral("TRANSPORTADORA_PLACA"));
    caixaCodigoNome(s, w * 0.5, y, w * 0.5, QStringLiteral("MOTORISTA"), QStringLiteral("MOTORISTA"),
                    QStringLiteral("NOME_MOTORISTA"));
    y += alturaCaixa + 2;
    y = secao(s, y, QStringLiteral("OBSERVAÇÕES DO PEDIDO"), w);
    s.addMemo({0, y, w, 10}, QStringLiteral("OBSERVACAO"));
    s.addLine(y + 12);
    s.height = y + 14;

    MontarRodapeSuporte(l);
    CarimbarCodigoTelaRelatorio(l);
}

} // namespace fichapedidovenda

QString MascaraCubagem(int casasDecimais)
{
    QString mascara;
    MontarMascaraDecimal(std::max(0, casasDecimais), true, false, mascara);
    return mascara;
}

FichaPedidoVenda::FichaPedidoVenda(int empresa, int numero)
    : FichaCadastro(fichapedidovenda::sqlPedido(), empresa, numero, QStringLiteral("Pedido de Venda")),
      parcelas_(fichapedidovenda::lerParcelas(empresa, numero))
{
    fichapedidovenda::montar(relatorio().layout(), parcelas_,
                             MascaraCubagem(ParsisEmpresaAtual().inteiro(parsis::Coluna::CASAS_DECIMAIS_CUBAGEM)));
}

QString FichaPedidoVenda::emailCliente() const
{
    const QString compras = valor(QStringLiteral("EMAIL_DEPTO_COMPRAS_CLIENTE")).toString().trimmed();
    return compras.isEmpty() ? valor(QStringLiteral("EMAIL_NFE_CLIENTE")).toString().trimmed() : compras;
}

bool ImprimirPedidoVendaCliente(int empresa, int numero, QWidget* dono)
{
    AbrirParametrosEmpresa();
    FichaPedidoVenda ficha(empresa, numero);
    if (!ficha.encontrado()) {
        MensagemAtencao(QStringLiteral("Não existem dados a serem exibidas no relatório. Verifique..."));
        return false;
    }
    if (DestinoImpressao == 0)
        return false;
    QStringList destinatarios;
    QString corpo;
    if (DestinoImpressao == 4) {
        const QString nome = ficha.valor(QStringLiteral("NOME_CLIENTE")).toString();
        const std::optional<QString> email = EmailDoCliente(ficha.emailCliente(), nome);
        if (!email)
            return false;
        destinatarios << *email;
        corpo = QStringLiteral("Prezado Cliente.: ") + nome + QStringLiteral("\r\n") +
                QStringLiteral("Você está Recebendo uma cópia do Pedido de Venda Nº ") + QString::number(numero) +
                QStringLiteral(" da ") + ParsisEmpresaAtual().texto(parsis::Coluna::INSTITUICAO) +
                QStringLiteral(", no Valor de R$ ") +
                report::formatNumber(ficha.valor(QStringLiteral("TOTAL_PEDIDO")).toDouble(), QStringLiteral("0.00")) +
                QStringLiteral(" emitido em ") + ficha.valor(QStringLiteral("EMISSAO")).toDate().toString(QStringLiteral("dd/MM/yyyy")) +
                QStringLiteral(".\r\n\r\n");
    }
    SaidaDocumentoImpressao(ficha, QStringLiteral("Pedido_Venda_"),
                            QStringLiteral("Pedido de Venda Nº %1").arg(numero, 6, 10, QLatin1Char('0')), destinatarios,
                            dono, corpo);
    return true;
}
