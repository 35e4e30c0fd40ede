#include "printing/ficha_controle_interno.h"

#include "frames/formularios.h"
#include "frames/menu_principal.h"
#include "frames/uprogresso.h"
#include "printing/documentos_financeiros.h"
#include "printing/emitente_documento.h"
#include "printing/layouts_financeiros.h"
#include "printing/valores_ordens.h"
#include "platform/report/preview.h"
#include "services/globais.h"
#include "services/impressao_texto.h"
#include "services/funcoes_texto.h"
#include "services/mensagem_programas.h"
#include "services/mensagens.h"
#include "services/relogio.h"
#include "services/udm.h"

#include <QDate>
#include <QDir>

namespace fichacontroleinterno {

QString sqlDocumento()
{
    // CADASTRO names the document so that a missing one reads as not found.
    return QStringLiteral(
        "SELECT C.NUMERO AS CADASTRO, C.NUMERO, C.EMISSAO, C.CONTATO, C.CLIENTE, C.NUMERO_PEDIDO, C.OBSERVACAO, "
        "C.VOLUME, C.PESO_BRUTO, C.PESO_LIQUIDO, C.CUBAGEM, C.COMISSAO, C.TRANSPORTADORA, C.INSTRUCAO_COBRANCA, "
        "C.REPRESENTANTE, C.DIAS_01, C.DIAS_02, C.DIAS_03, C.DIAS_04, C.DIAS_05, C.DIAS_06, C.DIAS_07, C.DIAS_08, "
        "C.DIAS_09, C.DIAS_10, C.VALOR_DESCONTO, C.VALOR_FRETE, C.VALOR_DESPESA, C.VALOR_SEGURO, C.TOTAL_PRODUTO, "
        "C.ICMS_SOBRE_FRETE VALOR_ICMS_FRETE, C.TOTAL TOTAL_PEDIDO, C.QUANTIDADE QUANTIDADE_TOTAL, "
        "C.ESPECIE C_ESPECIE, CL.NOME NOME_CLIENTE, CL.ENDERECO ENDERECO_CLIENTE, "
        "CL.NUMERO_ENDERECO NUMERO_ENDERECO_CLIENTE, CL.COMPLEMENTO COMPLEMENTO_CLIENTE, "
        "CL.BAIRRO BAIRRO_CLIENTE, CL.CEP CEP_CLIENTE, CL.CIDADE NOME_CIDADE_CLIENTE, CL.ESTADO ESTADO_CLIENTE, "
        "CL.CNPJ_CPF CNPJ_CPF_CLIENTE, CL.IE_RG IE_RG_CLIENTE, CL.FONE FONE_CLIENTE, CL.FAX FAX_CLIENTE, "
        "CL.SUFRAMA SUFRAMA_CLIENTE, CL.EMAIL EMAIL_NFE_CLIENTE, CL.EMAIL_DEPTO_COMPRAS EMAIL_DEPTO_COMPRAS_CLIENTE, "
        "CL.ENDERECO_COBRANCA ENDERECO_COB_CLIENTE, CL.CEP_COBRANCA CEP_COB_CLIENTE, "
        "CL.BAIRRO_COBRANCA BAIRRO_COB_CLIENTE, CL.CIDADE_COBRANCA NOME_CIDADE_COB_CLIENTE, "
        "CL.ESTADO_COBRANCA ESTADO_COB_CLIENTE, CL.ENDERECO_ENTREGA ENDERECO_ENT_CLIENTE, "
        "CL.NUMERO_ENDERECO_ENTREGA NUMERO_ENDERECO_ENT_CLIENTE, CL.BAIRRO_ENTREGA BAIRRO_ENT_CLIENTE, "
        "CL.CEP_ENTREGA CEP_ENT_CLIENTE, CL.CIDADE_ENTREGA NOME_CIDADE_ENT_CLIENTE, "
        "CL.ESTADO_ENTREGA ESTADO_ENT_CLIENTE, I.PRODUTO, I.REFERENCIA, I.DESCRICAO DESCRICAO_PRODUTO, "
        "I.UNIDADE UNIDADE_PRODUTO, I.QUANTIDADE, I.VALOR, I.TOTAL TOTAL_ITEM, I.PEDIDO_NUMERO, I.LOTE, "
        "TR.NOME NOME_TRANSPORTADORA, TR.FONE FONE_TRANSPORTADORA, TR.IE_RG IE_RG_TRANSPORTADORA, "
        "TR.CNPJ_CPF CNPJ_CPF_TRANSPORTADORA, BA.NOME NOME_BANCO, IC.DESCRICAO DESCRICAO_INSTRUCAO_COBRANCA, "
        "IC.VENDA_CARTAO_CREDITO, RV.NOME NOME_REPRESENTANTE, RV.FONE FONE_REPRESENTANTE "
        "FROM CONTROLE_INTERNO C "
        "LEFT JOIN IT_CONTROLE_INTERNO I ON I.EMPRESA = C.EMPRESA AND I.NUMERO = C.NUMERO "
        "LEFT JOIN CLIENTE CL ON CL.EMPRESA = C.EMPRESA AND CL.CADASTRO = C.CLIENTE "
        "LEFT JOIN PRODUTO PR ON PR.EMPRESA = I.EMPRESA AND PR.CADASTRO = I.PRODUTO "
        "LEFT JOIN TRANSPORTADORA TR ON TR.EMPRESA = C.EMPRESA AND TR.CADASTRO = C.TRANSPORTADORA "
        "LEFT JOIN BANCO BA ON BA.CADASTRO = C.BANCO "
        "LEFT JOIN INSTRUCAO_COBRANCA IC ON IC.EMPRESA = C.EMPRESA AND IC.CADASTRO = C.INSTRUCAO_COBRANCA "
        "LEFT JOIN REPRESENTANTE_VENDA RV ON RV.EMPRESA = C.EMPRESA AND RV.CADASTRO = C.REPRESENTANTE "
        "WHERE C.EMPRESA = :EMPRESA AND C.NUMERO = :CADASTRO ORDER BY I.NUMERO, I.SEQ");
}

constexpr double linha = 13;
constexpr double texto = 10;

void par(report::Band& b, double x, double y, double wr, const QString& rotulo, const QString& campo, double wc,
         const QString& mascara = QString(), Qt::Alignment a = Qt::AlignLeft)
{
    b.addLabel({x, y, wr, texto}, rotulo).setPointSize(6);
    b.addField({x, y + 8, wc, texto}, campo, mascara, a);
}

void secao(report::Band& b, double& y, double w, const QString& titulo)
{
    b.addLabel({0, y, w, 11}, titulo).setBold();
    y += 12;
    b.addLine(y);
    y += 2;
}

void montar(report::Layout& l, const FichaCadastro& ficha, const QList<ParcelaDocumento>& parcelas)
{
    const double w = l.width();
    const EmitenteDocumento e = LerEmitenteDocumento();
    const auto valor = [&ficha](const char* c) { return ficha.valor(QString::fromLatin1(c)).toString().trimmed(); };
    report::Band& t = l.title;
    const QImage logo = LogomarcaEmpresa(EmpresaAtual);
    double x0 = 0;
    if (!logo.isNull()) {
        t.addImage({0, 0, 80, 50}, logo);
        x0 = 86;
    }
    t.addLabel({x0, 0, w - x0 - 160, 16}, QStringLiteral("Controle Interno Nº")).setBold().setPointSize(12);
    t.addField({w - 150, 0, 150, 16}, QStringLiteral("NUMERO"), QString(), Qt::AlignRight).setBold().setPointSize(12);
    double y = 20;
    secao(t, y, w, QStringLiteral("EMITENTE"));
    t.addLabel({0, y, w, 12}, e.instituicao).setBold();
    y += linha;
    const double q = w / 4;
    const auto fixo = [&t](double x, double yy, const QString& rotulo, const QString& v, double wc) {
        t.addLabel({x, yy, wc, texto}, rotulo).setPointSize(6);
        t.addLabel({x, yy + 8, wc, texto}, v);
    };
    fixo(0, y, QStringLiteral("CNPJ"), e.cnpj, q - 4);
    fixo(q, y, QStringLiteral("INSCRIÇÃO ESTADUAL"), e.ie, q - 4);
    fixo(2 * q, y, QStringLiteral("FONE"), e.fone, q - 4);
    fixo(3 * q, y, QStringLiteral("FAX"), e.fax, q - 4);
    y += 20;
    fixo(0, y, QStringLiteral("ENDEREÇO"), e.endereco, 2 * q - 4);
    fixo(2 * q, y, QStringLiteral("NÚMERO"), e.numero, q / 2 - 4);
    fixo(2.5 * q, y, QStringLiteral("BAIRRO"), e.bairro, 1.5 * q - 4);
    y += 20;
    fixo(0, y, QStringLiteral("CEP"), e.cep, q - 4);
    fixo(q, y, QStringLiteral("CIDADE"), e.cidade, 1.5 * q - 4);
    fixo(2.5 * q, y, QStringLiteral("UF"), e.estado, q / 2 - 4);
    y += 20;
    fixo(0, y, QStringLiteral("E-MAIL"), e.emailContato(), 2 * q - 4);
    fixo(2 * q, y, QStringLiteral("NOME DO CONTATO"), e.nomeUsuario, 2 * q - 4);
    y += 22;

    secao(t, y, w, QStringLiteral("DESTINATÁRIO"));
    t.addComputed({0, y, w, 12}, [](const report::Context& c) {
         return QVariant(c.text(QStringLiteral("CLIENTE")) + QStringLiteral(" - ") + c.text(QStringLiteral("NOME_CLIENTE")));
     }).setBold();
    y += linha;
    par(t, 0, y, 60, QStringLiteral("ENDEREÇO"), QStringLiteral("ENDERECO_CLIENTE"), 2 * q - 4);
    par(t, 2 * q, y, 40, QStringLiteral("NÚMERO"), QStringLiteral("NUMERO_ENDERECO_CLIENTE"), q / 2 - 4);
    par(t, 2.5 * q, y, 60, QStringLiteral("COMPLEMENTO"), QStringLiteral("COMPLEMENTO_CLIENTE"), 1.5 * q - 4);
    y += 20;
    par(t, 0, y, 40, QStringLiteral("BAIRRO"), QStringLiteral("BAIRRO_CLIENTE"), q - 4);
    par(t, q, y, 40, QStringLiteral("CEP"), QStringLiteral("CEP_CLIENTE"), q / 2 - 4);
    par(t, 1.5 * q, y, 40, QStringLiteral("CIDADE"), QStringLiteral("NOME_CIDADE_CLIENTE"), q - 4);
    par(t, 2.5 * q, y, 20, QStringLiteral("UF"), QStringLiteral("ESTADO_CLIENTE"), q / 2 - 4);
    par(t, 3 * q, y, 60, QStringLiteral("CNPJ/CPF"), QStringLiteral("CNPJ_CPF_CLIENTE"), q - 4);
    y += 20;
    par(t, 0, y, 60, QStringLiteral("I.E. / R.G."), QStringLiteral("IE_RG_CLIENTE"), q - 4);
    par(t, q, y, 40, QStringLiteral("FONE"), QStringLiteral("FONE_CLIENTE"), q - 4);
    par(t, 2 * q, y, 40, QStringLiteral("FAX"), QStringLiteral("FAX_CLIENTE"), q - 4);
    par(t, 3 * q, y, 40, QStringLiteral("CONTATO"), QStringLiteral("CONTATO"), q - 4);
    y += 20;
    const QString emailCliente = valor("EMAIL_DEPTO_COMPRAS_CLIENTE").isEmpty() ? valor("EMAIL_NFE_CLIENTE")
                                                                                 : valor("EMAIL_DEPTO_COMPRAS_CLIENTE");
    fixo(0, y, QStringLiteral("E-MAIL"), emailCliente, 2 * q - 4);
    par(t, 2 * q, y, 60, QStringLiteral("ORDEM DE COMPRA"), QStringLiteral("NUMERO_PEDIDO"), q / 2 - 4);
    par(t, 2.5 * q, y, 60, QStringLiteral("DATA DA EMISSÃO"), QStringLiteral("EMISSAO"), q / 2 - 4,
        QStringLiteral("dd/mm/yyyy"));
    par(t, 3 * q, y, 60, QStringLiteral("REG. SUFRAMA"), QStringLiteral("SUFRAMA_CLIENTE"), q - 4);
    y += 22;

    if (!valor("ENDERECO_COB_CLIENTE").isEmpty()) {
        secao(t, y, w, QStringLiteral("ENDEREÇO DE COBRANÇA DO DESTINATÁRIO"));
        par(t, 0, y, 60, QStringLiteral("ENDEREÇO"), QStringLiteral("ENDERECO_COB_CLIENTE"), 2 * q - 4);
        par(t, 2 * q, y, 40, QStringLiteral("BAIRRO"), QStringLiteral("BAIRRO_COB_CLIENTE"), q - 4);
        par(t, 3 * q, y, 40, QStringLiteral("CEP"), QStringLiteral("CEP_COB_CLIENTE"), q - 4);
        y += 20;
        par(t, 0, y, 40, QStringLiteral("CIDADE"), QStringLiteral("NOME_CIDADE_COB_CLIENTE"), 2 * q - 4);
        par(t, 2 * q, y, 20, QStringLiteral("UF"), QStringLiteral("ESTADO_COB_CLIENTE"), q - 4);
        y += 22;
    }
    if (!valor("ENDERECO_ENT_CLIENTE").isEmpty()) {
        secao(t, y, w, QStringLiteral("ENDEREÇO DE ENTREGA DO DESTINATÁRIO"));
        par(t, 0, y, 60, QStringLiteral("ENDEREÇO"), QStringLiteral("ENDERECO_ENT_CLIENTE"), 2 * q - 4);
        par(t, 2 * q, y, 40, QStringLiteral("NÚMERO"), QStringLiteral("NUMERO_ENDERECO_ENT_CLIENTE"), q / 2 - 4);
        par(t, 2.5 * q, y, 40, QStringLiteral("BAIRRO"), QStringLiteral("BAIRRO_ENT_CLIENTE"), 1.5 * q - 4);
        y += 20;
        par(t, 0, y, 40, QStringLiteral("CEP"), QStringLiteral("CEP_ENT_CLIENTE"), q - 4);
        par(t, q, y, 40, QStringLiteral("CIDADE"), QStringLiteral("NOME_CIDADE_ENT_CLIENTE"), 1.5 * q - 4);
        par(t, 2.5 * q, y, 20, QStringLiteral("UF"), QStringLiteral("ESTADO_ENT_CLIENTE"), q / 2 - 4);
        y += 22;
    }
    secao(t, y, w, QStringLiteral("INFORMAÇÕES DO CONTROLE INTERNO"));
    par(t, 0, y, 40, QStringLiteral("BANCO"), QStringLiteral("NOME_BANCO"), q - 4);
    t.addLabel({q, y, 1.5 * q, texto}, QStringLiteral("REPRESENTANTE")).setPointSize(6);
    t.addComputed({q, y + 8, 1.5 * q - 4, texto}, [](const report::Context& c) {
        return QVariant(c.text(QStringLiteral("REPRESENTANTE")) + QStringLiteral(" - ")
                        + c.text(QStringLiteral("NOME_REPRESENTANTE")));
    });
    par(t, 2.5 * q, y, 40, QStringLiteral("FONE"), QStringLiteral("FONE_REPRESENTANTE"), q / 2 - 4);
    par(t, 3 * q, y, 80, QStringLiteral("INSTRUÇÃO DE COBRANÇA"), QStringLiteral("DESCRICAO_INSTRUCAO_COBRANCA"), q - 4);
    y += 22;
    // A card sale, or one without instalments, shows no grid.
    if (valor("VENDA_CARTAO_CREDITO") != QLatin1String("2") && !parcelas.isEmpty()) {
        secao(t, y, w, QStringLiteral("VENCIMENTOS DO CONTROLE INTERNO"));
        y = MontarGradeParcelas(t, y, w, parcelas);
    }
    secao(t, y, w, QStringLiteral("PRODUTOS/SERVIÇOS"));
    const double x[] = {0, 45, 110, 330, 352, 400, 450, 500};
    const char* cabecalhos[] = {"CÓDIGO", "REFERÊNCIA", "DESCRIÇÃO DO PRODUTO/SERVIÇO", "UN", "QTDE", "VALOR", "TOTAL",
                                "Nº PEDIDO"};
    const char* campos[] = {"PRODUTO", "REFERENCIA", "DESCRICAO_PRODUTO", "UNIDADE_PRODUTO", "QUANTIDADE", "VALOR",
                            "TOTAL_ITEM", "PEDIDO_NUMERO"};
    const char* mascaras[] = {"", "", "", "", ",0.000", ",0.00", ",0.00", ""};
    for (int i = 0; i < 8; ++i) {
        const double largura = (i < 7 ? x[i + 1] : w) - x[i] - 2;
        const Qt::Alignment a = (i >= 4 && i <= 6) ? Qt::AlignRight : Qt::AlignLeft;
        t.addLabel({x[i], y, largura, texto}, QString::fromUtf8(cabecalhos[i]), a).setPointSize(6).setBold();
        l.detail.addField({x[i], 0, largura, texto}, QString::fromLatin1(campos[i]), QString::fromLatin1(mascaras[i]), a);
    }
    t.height = y + 12;
    l.detail.height = 12;

    report::Band& s = l.summary;
    y = 4;
    secao(s, y, w, QStringLiteral("TOTAIS"));
    const struct {
        const char* rotulo;
        const char* campo;
    } totais[] = {{"VALOR FRETE", "VALOR_FRETE"},     {"VALOR DESCONTO", "VALOR_DESCONTO"},
                  {"TOTAL PRODUTO", "TOTAL_PRODUTO"}, {"ICMS FRETE", "VALOR_ICMS_FRETE"},
                  {"VALOR DESPESA", "VALOR_DESPESA"}, {"TOTAL CONTROLE INTERNO", "TOTAL_PEDIDO"}};
    const double sexto = w / 6;
    for (int i = 0; i < 6; ++i)
        par(s, i * sexto, y, sexto - 4, QString::fromUtf8(totais[i].rotulo), QString::fromLatin1(totais[i].campo),
            sexto - 4, QStringLiteral(",0.00"), Qt::AlignRight);
    y += 22;
    secao(s, y, w, QStringLiteral("TRANSPORTADORA"));
    s.addComputed({0, y + 8, 2 * q - 4, texto}, [](const report::Context& c) {
        return QVariant(c.text(QStringLiteral("TRANSPORTADORA")) + QStringLiteral(" - ")
                        + c.text(QStringLiteral("NOME_TRANSPORTADORA")));
    });
    s.addLabel({0, y, 2 * q, texto}, QStringLiteral("NOME / RAZÃO SOCIAL")).setPointSize(6);
    par(s, 2 * q, y, 60, QStringLiteral("CNPJ/CPF"), QStringLiteral("CNPJ_CPF_TRANSPORTADORA"), q - 4);
    par(s, 3 * q, y, 60, QStringLiteral("I.E. / R.G."), QStringLiteral("IE_RG_TRANSPORTADORA"), q - 4);
    y += 20;
    const double quinto = w / 5;
    par(s, 0, y, quinto, QStringLiteral("PESO BRUTO"), QStringLiteral("PESO_BRUTO"), quinto - 4, QStringLiteral(",0.00000"),
        Qt::AlignRight);
    par(s, quinto, y, quinto, QStringLiteral("PESO LÍQUIDO"), QStringLiteral("PESO_LIQUIDO"), quinto - 4,
        QStringLiteral(",0.00000"), Qt::AlignRight);
    par(s, 2 * quinto, y, quinto, QStringLiteral("VOLUME"), QStringLiteral("VOLUME"), quinto - 4,
        QStringLiteral(",0.00000"), Qt::AlignRight);
    par(s, 3 * quinto, y, quinto, QStringLiteral("CUBAGEM"), QStringLiteral("CUBAGEM"), quinto - 4,
        QStringLiteral(",0.00000"), Qt::AlignRight);
    par(s, 4 * quinto, y, quinto, QStringLiteral("QUANTIDADE"), QStringLiteral("QUANTIDADE_TOTAL"), quinto - 4,
        QStringLiteral(",0.000"), Qt::AlignRight);
    y += 22;
    if (!valor("OBSERVACAO").isEmpty()) {
        secao(s, y, w, QStringLiteral("OBSERVAÇÕES DO CONTROLE INTERNO"));
        s.addMemo({0, y, w, texto}, QStringLiteral("OBSERVACAO"));
        y += linha;
    }
    s.height = y;
    MontarRodapeSuporte(l);
    CarimbarCodigoTelaRelatorio(l);
}

} // namespace fichacontroleinterno

FichaControleInterno::FichaControleInterno(int empresa, int numero)
    : FichaCadastro(fichacontroleinterno::sqlDocumento(), empresa, numero, QStringLiteral("Controle Interno"))
{
    relatorio().layout().font = report::defaultFont(8);
    fichacontroleinterno::montar(relatorio().layout(), *this, ParcelasControleInterno(empresa, numero));
}

QList<QVariantMap> LinhasControleInterno(int empresa, int numero)
{
    return LerLinhasDocumento(fichacontroleinterno::sqlDocumento(),
                              {{QStringLiteral("EMPRESA"), empresa}, {QStringLiteral("CADASTRO"), numero}});
}

QList<QVariantMap> TitulosControleInterno(int empresa, const QString& documento, int cliente, int numero,
                                          const QString& serie)
{
    return LerLinhasDocumento(
        QStringLiteral("SELECT EMPRESA, DOCUMENTO, CLIENTE, NUMERO, SERIE, SEQ, EMISSAO, VENCIMENTO, VALOR, "
                       "DATA_RECEBIMENTO, VALOR_RECEBIDO, SALDO, JUROS_RECEBIDO, DIAS, DESCONTO_CONCEDIDO FROM RECEBER "
                       "WHERE EMPRESA = :EMPRESA AND DOCUMENTO = :DOCUMENTO AND CLIENTE = :CLIENTE AND "
                       "NUMERO = :NUMERO AND SERIE = :SERIE ORDER BY EMPRESA, DOCUMENTO, CLIENTE, NUMERO, SERIE, SEQ"),
        {{QStringLiteral("EMPRESA"), empresa},
         {QStringLiteral("DOCUMENTO"), documento},
         {QStringLiteral("CLIENTE"), cliente},
         {QStringLiteral("NUMERO"), numero},
         {QStringLiteral("SERIE"), (QStringLiteral("0") + serie.trimmed()).toInt()}});
}

QList<ParcelaDocumento> ParcelasControleInterno(int empresa, int numero)
{
    QList<ParcelaDocumento> parcelas;
    for (const QVariantMap& l : LerLinhasDocumento(
             QStringLiteral("SELECT SEQ, VENCIMENTO, VALOR FROM IT_CONTROLE_INTERNO_VENCIMENTO "
                            "WHERE EMPRESA = :EMPRESA AND NUMERO = :NUMERO ORDER BY SEQ"),
             {{QStringLiteral("EMPRESA"), empresa}, {QStringLiteral("NUMERO"), numero}})) {
        ParcelaDocumento p;
        p.seq = l.value(QStringLiteral("SEQ")).toInt();
        p.vencimento = l.value(QStringLiteral("VENCIMENTO")).toDate();
        p.valor = l.value(QStringLiteral("VALOR")).toDouble();
        parcelas << p;
    }
    return parcelas;
}

namespace fichacontroleinterno {

bool imprimirTexto(const QList<QVariantMap>& linhas)
{
    const QList<QVariantMap> titulos =
        TitulosControleInterno(EmpresaAtual, TipoDocumento, ClienteAtual, NumeroDocumento, SerieDocumento);
    const QStringList valores = ValoresControleInterno(LerEmitenteDocumento(), HojeEstacao(), linhas, titulos);
    // The screen destination is the text preview: a ".TXT" port, written in a
    // private file of its own and shown.
    const QString porta = DestinoImpressao == 1 ? QStringLiteral("Controle_Interno_%1.txt").arg(NumeroDocumento)
                                                : PortaImpressora1;
    AbrirBarraProgresso(0, QStringLiteral("Imprimindo Controle Interno do Cliente..."), true);
    const auto fechar = [] {
        if (frmbarra_progresso)
            frmbarra_progresso->fechar();
    };
    ModoImpressaoTexto modo;
    modo.linhasRepetidas = static_cast<int>(linhas.size());
    // Without titles the title line is still written once, empty, so the
    // signature runs after it take their own values.
    modo.segundasRepetidas = std::max<int>(1, static_cast<int>(titulos.size()));
    const bool impresso = ImprimirDocumentoTexto(CaminhoModeloServidor(QStringLiteral("docs/controle_interno.kvp")),
                                                 porta, [&] { DefinirValoresImpressao(valores); }, modo, fechar);
    fechar();
    return impresso;
}

} // namespace fichacontroleinterno

bool ImprimirControleInterno(QWidget* dono)
{
    AbrirParametrosEmpresa();
    FichaControleInterno ficha(EmpresaAtual, NumeroDocumento);
    if (!ficha.encontrado()) {
        MensagemAtencao(QStringLiteral("Controle Interno a imprimir não informado ou inexistente. Verifique..."));
        return false;
    }
    if (ImpressaoDos == 2)
        return fichacontroleinterno::imprimirTexto(LinhasControleInterno(EmpresaAtual, NumeroDocumento));
    if (DestinoImpressao == 4) {
        const auto texto = [&ficha](const char* c) { return ficha.valor(QString::fromLatin1(c)).toString().trimmed(); };
        const QString email = texto("EMAIL_DEPTO_COMPRAS_CLIENTE").isEmpty() ? texto("EMAIL_NFE_CLIENTE")
                                                                             : texto("EMAIL_DEPTO_COMPRAS_CLIENTE");
        const QString numero = texto("NUMERO");
        return EnviarDocumentoEmail(ficha.relatorio(), email, texto("NOME_CLIENTE"),
                                    QStringLiteral("Controle_Interno_") + numero + QStringLiteral(".pdf"),
                                    QStringLiteral("Controle Interno Nº ") + CompletarZerosEsquerda(numero, 6));
    }
    if (DestinoImpressao < 1 || DestinoImpressao > 3)
        return false;
    ficha.relatorio().setPaperCode(TipoPapel);
    const bool saiu = SaidaRelatorio(ficha.relatorio(), DestinoImpressao, dono);
    report::closeAllPreviews();
    return saiu;
}
