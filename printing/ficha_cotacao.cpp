#include "printing/email_fornecedor.h"
#include "printing/ficha_cotacao.h"

#include "frames/formularios.h"
#include "frames/protocolo_pesquisa.h"
#include "frames/uconsulta.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "services/globais.h"
#include "services/mensagem_programas.h"
#include "services/mensagens.h"
#include "services/udm.h"

namespace {

QString sqlFichaCotacao()
{
    // One row per item under the supplier row; CADASTRO names the quotation.
    return QStringLiteral(
        "SELECT C.NUMERO AS CADASTRO, C.EMISSAO, C.VALIDADE, C.PRAZO_ENTREGA, C.FRETE, C.CONDICAO_PAGAMENTO, "
        "C.OBSERVACAO, C.BASE_IPI, C.VALOR_IPI, C.TOTAL_MATERIA_PRIMA, C.TOTAL, P.INSTITUICAO, "
        "S.FORNECEDOR, S.NOME_FORNECEDOR, S.FONE_FORNECEDOR, S.ENDERECO_FORNECEDOR, S.BAIRRO_FORNECEDOR, "
        "S.CEP_FORNECEDOR, S.CIDADE_FORNECEDOR, S.ESTADO_FORNECEDOR, S.CNPJ_CPF_FORNECEDOR, S.IE_RG_FORNECEDOR, "
        "S.CONTATO_FORNECEDOR, F.NUMERO_ENDERECO, F.COMPLEMENTO, F.FAX, F.EMAIL, "
        "I.SEQ, I.MATERIA_PRIMA, I.DESCRICAO, I.UNIDADE_COMPRA, I.QUANTIDADE_COMPRA, "
        "NULLIF(I.VALOR, 0) AS VALOR, NULLIF(I.TOTAL, 0) AS TOTAL_ITEM, NULLIF(I.IPI, 0) AS IPI "
        "FROM COTACAO C "
        "JOIN IT_COTACAO_FORNECEDOR S ON S.EMPRESA = C.EMPRESA AND S.NUMERO = C.NUMERO AND S.SEQ = :SEQ "
        "JOIN IT_COTACAO I ON I.EMPRESA = C.EMPRESA AND I.NUMERO = C.NUMERO "
        "LEFT JOIN FORNECEDOR F ON F.EMPRESA = C.EMPRESA AND F.CADASTRO = S.FORNECEDOR "
        "LEFT JOIN PARSIS P ON P.EMPRESA = C.EMPRESA "
        "WHERE C.EMPRESA = :EMPRESA AND C.NUMERO = :NUMERO ORDER BY I.SEQ");
}

void montarFichaCotacao(report::Layout& l)
{
    using fichacadastro::alturaLinha;
    using fichacadastro::alturaTexto;
    using fichacadastro::par;
    const double largura = l.width();
    const double meio = largura / 2 + 20;
    const double r = 72;
    l.font = report::defaultFont(8);
    l.title.height = 36;
    l.title.addLabel({0, 0, largura, 18}, QStringLiteral("Cotação Nº"), Qt::AlignHCenter).setBold().setPointSize(14);
    l.title.addField({largura - 120, 20, 120, alturaTexto}, QStringLiteral("CADASTRO"), QString(), Qt::AlignRight)
        .setBold();
    l.title.addLine(34);

    report::Group g;
    g.name = QStringLiteral("COTACAO");
    g.keyFields = {QStringLiteral("CADASTRO")};
    report::Band& h = g.header;
    double y = 2;
    fichacadastro::titulo(h, y, QStringLiteral("EMITENTE"), largura);
    y += 18;
    h.addField({0, y, largura, alturaTexto}, QStringLiteral("INSTITUICAO")).setBold();
    y += alturaLinha;
    par(h, 0, y, r, QStringLiteral("Emissão.........:"), QStringLiteral("EMISSAO"), 80, QStringLiteral("dd/mm/yyyy"));
    par(h, meio, y, 60, QStringLiteral("Validade.......:"), QStringLiteral("VALIDADE"), largura - meio - 62);
    y += alturaLinha;
    fichacadastro::titulo(h, y, QStringLiteral("Fornecedor"), largura);
    y += 18;
    par(h, 0, y, r, QStringLiteral("Fornecedor.....:"), QStringLiteral("FORNECEDOR"), 50);
    h.addField({r + 56, y, largura - r - 56, alturaTexto}, QStringLiteral("NOME_FORNECEDOR"));
    y += alturaLinha;
    par(h, 0, y, r, QStringLiteral("Endereço........:"), QStringLiteral("ENDERECO_FORNECEDOR"), meio - r - 60);
    par(h, meio - 54, y, 20, QStringLiteral("Nº:"), QStringLiteral("NUMERO_ENDERECO"), 30);
    par(h, meio, y, 60, QStringLiteral("Complemento:"), QStringLiteral("COMPLEMENTO"), largura - meio - 62);
    y += alturaLinha;
    par(h, 0, y, r, QStringLiteral("Bairro.............:"), QStringLiteral("BAIRRO_FORNECEDOR"), meio - r - 4);
    par(h, meio, y, 60, QStringLiteral("C.E.P...........:"), QStringLiteral("CEP_FORNECEDOR"), 80);
    y += alturaLinha;
    par(h, 0, y, r, QStringLiteral("Cidade............:"), QStringLiteral("CIDADE_FORNECEDOR"), meio - r - 4);
    par(h, meio, y, 60, QStringLiteral("U.F...............:"), QStringLiteral("ESTADO_FORNECEDOR"), 30);
    y += alturaLinha;
    par(h, 0, y, r, QStringLiteral("CNPJ / CPF.....:"), QStringLiteral("CNPJ_CPF_FORNECEDOR"), 110);
    par(h, meio, y, 60, QStringLiteral("IE / RG..........:"), QStringLiteral("IE_RG_FORNECEDOR"), 120);
    y += alturaLinha;
    par(h, 0, y, r, QStringLiteral("Fone..............:"), QStringLiteral("FONE_FORNECEDOR"), 110);
    par(h, meio, y, 60, QStringLiteral("Fax...............:"), QStringLiteral("FAX"), 110);
    y += alturaLinha;
    par(h, 0, y, r, QStringLiteral("Contato..........:"), QStringLiteral("CONTATO_FORNECEDOR"), meio - r - 4);
    par(h, meio, y, 60, QStringLiteral("E-Mail...........:"), QStringLiteral("EMAIL"), largura - meio - 62);
    y += alturaLinha;
    fichacadastro::titulo(h, y, QStringLiteral("Materiais"), largura);
    y += 18;
    const double colunas[] = {0, 50, 290, 320, 385, 445, 505};
    const char* titulos[] = {"Código", "Descrição", "Un.", "Quantidade", "Valor", "Total", "% IPI"};
    for (int i = 0; i < 7; ++i)
        h.addLabel({colunas[i], y, (i < 6 ? colunas[i + 1] : largura) - colunas[i] - 2, alturaTexto},
                   QString::fromUtf8(titulos[i]))
            .setBold();
    h.height = y + alturaLinha;
    l.groups.push_back(g);

    report::Band& d = l.detail;
    d.addField({colunas[0], 0, 48, alturaTexto}, QStringLiteral("MATERIA_PRIMA"));
    d.addField({colunas[1], 0, 238, alturaTexto}, QStringLiteral("DESCRICAO"));
    d.addField({colunas[2], 0, 28, alturaTexto}, QStringLiteral("UNIDADE_COMPRA"));
    d.addField({colunas[3], 0, 63, alturaTexto}, QStringLiteral("QUANTIDADE_COMPRA"), QStringLiteral(",0.000"),
               Qt::AlignRight);
    d.addField({colunas[4], 0, 58, alturaTexto}, QStringLiteral("VALOR"), QStringLiteral(",0.0000"), Qt::AlignRight);
    d.addField({colunas[5], 0, 58, alturaTexto}, QStringLiteral("TOTAL_ITEM"), QStringLiteral(",0.00"), Qt::AlignRight);
    d.addField({colunas[6], 0, largura - colunas[6], alturaTexto}, QStringLiteral("IPI"), QStringLiteral("0.00"),
               Qt::AlignRight);
    d.height = alturaLinha;

    report::Band& f = l.groups.back().footer;
    y = 2;
    f.addLine(0);
    const double terco = largura / 3;
    par(f, 0, y, 60, QStringLiteral("Base IPI:"), QStringLiteral("BASE_IPI"), terco - 70, QStringLiteral(",0.00"));
    par(f, terco, y, 60, QStringLiteral("Valor IPI:"), QStringLiteral("VALOR_IPI"), terco - 70, QStringLiteral(",0.00"));
    y += alturaLinha;
    par(f, 0, y, 60, QStringLiteral("R$ Produtos:"), QStringLiteral("TOTAL_MATERIA_PRIMA"), terco - 70,
        QStringLiteral(",0.00"));
    par(f, terco, y, 60, QStringLiteral("R$ Total:"), QStringLiteral("TOTAL"), terco - 70, QStringLiteral(",0.00"));
    y += alturaLinha;
    par(f, 0, y, r, QStringLiteral("Prazo de Entrega:"), QStringLiteral("PRAZO_ENTREGA"), meio - r - 4);
    par(f, meio, y, 60, QStringLiteral("Frete..........:"), QStringLiteral("FRETE"), largura - meio - 62);
    y += alturaLinha;
    par(f, 0, y, r, QStringLiteral("Cond. Pagto....:"), QStringLiteral("CONDICAO_PAGAMENTO"), largura - r - 4);
    y += alturaLinha;
    f.addLabel({0, y, r, alturaTexto}, QStringLiteral("Observação...:"));
    f.addMemo({r + 2, y, largura - r - 2, alturaTexto}, QStringLiteral("OBSERVACAO"));
    f.height = y + alturaLinha;

    MontarRodapePadrao(l);
    CarimbarCodigoTelaRelatorio(l);
}

} // namespace

FichaCotacao::FichaCotacao(int empresa, int numero, int seq)
    : FichaCadastro(sqlFichaCotacao(), {{QStringLiteral("EMPRESA"), empresa}, {QStringLiteral("NUMERO"), numero},
                                        {QStringLiteral("SEQ"), seq}},
                    QStringLiteral("Cotação de Preços"))
{
    montarFichaCotacao(relatorio().layout());
}

void ImprimirCotacao(int empresa, int numero, QWidget* dono)
{
    if (DestinoImpressao == 0)
        return;
    QList<int> fornecedores;
    {
        db::Transaction tr(dm->Interbase, {QStringLiteral("read_committed"), QStringLiteral("rec_version")});
        db::Query q(tr, QStringLiteral("SELECT SEQ FROM IT_COTACAO_FORNECEDOR WHERE EMPRESA = :E AND NUMERO = :N "
                                       "ORDER BY SEQ"));
        q.setInt(QStringLiteral("E"), empresa);
        q.setInt(QStringLiteral("N"), numero);
        q.open();
        for (q.first(); !q.eof(); q.next())
            fornecedores << q.field(0).asInt();
        tr.commit();
    }
    const int anterior = NumeroDocumento;
    NumeroDocumento = numero;
    for (const int seq : fornecedores) {
        FichaCotacao ficha(empresa, numero, seq);
        if (!ficha.encontrado()) {
            MensagemAtencao(QStringLiteral("Não existem dados a serem exibidas no relatório. Verifique..."));
            break;
        }
        QStringList destinatarios;
        if (DestinoImpressao == 4) {
            const std::optional<QString> email = EmailDoFornecedor(ficha.valor(QStringLiteral("EMAIL")).toString(),
                                                           ficha.valor(QStringLiteral("NOME_FORNECEDOR")).toString());
            if (!email)
                break;
            destinatarios << *email;
        }
        SaidaDocumentoImpressao(ficha, QStringLiteral("Cotacao_"),
                                QStringLiteral("Cotação Nº %1").arg(numero, 6, 10, QLatin1Char('0')), destinatarios,
                                dono);
    }
    NumeroDocumento = anterior;
}
