#include "stock/impressao_estoque.h"

#include "frames/formularios.h"
#include "services/globais.h"
#include "services/mensagens.h"
#include "platform/report/report.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"

#include <QFont>

using namespace fichacadastro;

namespace {

QVariantMap chave(int empresa, int numero)
{
    return {{QStringLiteral("EMPRESA"), empresa}, {QStringLiteral("NUMERO"), numero}};
}

// Company name and the document's title across the top.
double topo(report::Band& b, double largura, const QString& titulo)
{
    b.addField({0, 0, largura, 14}, QStringLiteral("INSTITUICAO")).setBold().setPointSize(11);
    b.addComputed({0, 18, largura, 13}, [titulo](const report::Context& c) {
         return titulo + c.text(QStringLiteral("NUMERO"));
     }).setBold().setPointSize(10);
    return 36;
}

} // namespace

ImpressaoEntradaMaterial::ImpressaoEntradaMaterial(int empresa, int numero)
    : FichaCadastro(QStringLiteral(
                        "SELECT E.NUMERO, E.NUMERO CADASTRO, E.FUNCIONARIO, F.NOME NOME_FUNCIONARIO, E.EMISSAO, I.MATERIA_PRIMA, "
                        "M.DESCRICAO DESCRICAO_MATERIA_PRIMA, I.QUANTIDADE, P.INSTITUICAO "
                        "FROM ENTRADA_ESTOQUE_MATERIAL E "
                        "LEFT OUTER JOIN IT_ENTRADA_ESTOQUE_MATERIAL I ON (I.EMPRESA = E.EMPRESA AND I.NUMERO = E.NUMERO) "
                        "LEFT OUTER JOIN FUNCIONARIO F ON (F.EMPRESA = E.EMPRESA AND F.CADASTRO = E.FUNCIONARIO) "
                        "LEFT OUTER JOIN PRODUTO M ON (M.EMPRESA = I.EMPRESA AND M.CADASTRO = I.MATERIA_PRIMA) "
                        "LEFT OUTER JOIN PARSIS P ON (P.EMPRESA = E.EMPRESA) "
                        "WHERE E.EMPRESA = :EMPRESA AND E.NUMERO = :NUMERO ORDER BY E.NUMERO, I.SEQ"),
                    chave(empresa, numero), QStringLiteral("Entrada Estoque Materiais"))
{
    report::Layout& l = relatorio().layout();
    l.font = report::defaultFont(8);
    const double w = l.width();
    double y = topo(l.pageHeader, w, QStringLiteral("Entrada Estoque Materiais Nº "));
    par(l.pageHeader, 0, y, 70, QStringLiteral("Funcionario..:"), QStringLiteral("FUNCIONARIO"), 50);
    l.pageHeader.addField({125, y, 300, alturaTexto}, QStringLiteral("NOME_FUNCIONARIO"));
    par(l.pageHeader, w - 120, y, 40, QStringLiteral("Data..:"), QStringLiteral("EMISSAO"), 70, QStringLiteral("dd/mm/yyyy"));
    l.pageHeader.height = y + alturaLinha;
    l.columnHeader.addLabel({0, 2, 70, alturaTexto}, QStringLiteral("Código")).setBold();
    l.columnHeader.addLabel({75, 2, 380, alturaTexto}, QStringLiteral("Descrição da Matéria Prima")).setBold();
    l.columnHeader.addLabel({w - 100, 2, 100, alturaTexto}, QStringLiteral("Quantidade"), Qt::AlignRight).setBold();
    l.columnHeader.addLine(alturaLinha + 2, 0, w);
    l.columnHeader.height = alturaLinha + 4;
    l.detail.addField({0, 0, 70, alturaTexto}, QStringLiteral("MATERIA_PRIMA"));
    l.detail.addField({75, 0, 380, alturaTexto}, QStringLiteral("DESCRICAO_MATERIA_PRIMA"));
    l.detail.addField({w - 100, 0, 100, alturaTexto}, QStringLiteral("QUANTIDADE"), QStringLiteral(",0.000"),
                      Qt::AlignRight);
    l.detail.height = alturaLinha;
    l.summary.addLine(1, 0, w);
    l.summary.addLabel({w - 260, 4, 150, alturaTexto}, QStringLiteral("T.O.T.A.L. ==>")).setBold();
    l.summary.addTotal({w - 100, 4, 100, alturaTexto}, report::TotalKind::Sum, QStringLiteral("QUANTIDADE"),
                       QStringLiteral(",0.000"))
        .setBold();
    l.summary.height = alturaLinha + 6;
    CarimbarCodigoTelaRelatorio(l);
}

ImpressaoRequisicaoCliente::ImpressaoRequisicaoCliente(int empresa, int numero, bool comEquipamento)
    : FichaCadastro(
          QStringLiteral(
              "SELECT R.NUMERO, R.NUMERO CADASTRO, R.CLIENTE, C.NOME NOME_CLIENTE, R.EMISSAO, I.MATERIA_PRIMA, I.DESCRICAO "
              "DESCRICAO_MATERIA_PRIMA, I.QUANTIDADE, I.PRECO, I.TOTAL, C.ENDERECO ENDERECO_CLIENTE, C.ESTADO "
              "ESTADO_CLIENTE, C.CIDADE CIDADE_CLIENTE, C.CEP CEP_CLIENTE, C.BAIRRO BAIRRO_CLIENTE, C.FONE FONE_CLIENTE, "
              "C.IE_RG IE_RG_CLIENTE, C.CNPJ_CPF CNPJ_CPF_CLIENTE, R.STATUS, R.EQUIPAMENTO, P.INSTITUICAO "
              "FROM REQUISICAO_MATERIAL_CLIENTE R "
              "LEFT OUTER JOIN CLIENTE C ON (C.EMPRESA = R.EMPRESA AND C.CADASTRO = R.CLIENTE) "
              "LEFT OUTER JOIN IT_REQUISICAO_MATERIAL_CLIENTE I ON (I.EMPRESA = R.EMPRESA AND I.NUMERO = R.NUMERO) "
              "LEFT OUTER JOIN PARSIS P ON (P.EMPRESA = R.EMPRESA) "
              "WHERE R.EMPRESA = :EMPRESA AND R.NUMERO = :NUMERO ORDER BY R.NUMERO, I.SEQ"),
          chave(empresa, numero), QStringLiteral("Requisição de Materiais"))
{
    report::Layout& l = relatorio().layout();
    l.font = report::defaultFont(8);
    const double w = l.width();
    report::Band& h = l.pageHeader;
    double y = topo(h, w, QStringLiteral("Requisição de Materiais Nº               "));
    const double meio = w * 0.62;
    h.addComputed({0, y, meio, alturaTexto}, [](const report::Context& c) {
        return QStringLiteral("Cliente......: ") + c.text(QStringLiteral("CLIENTE")) + QStringLiteral(" - ") +
               c.text(QStringLiteral("NOME_CLIENTE"));
    });
    par(h, meio, y, 40, QStringLiteral("Data...:"), QStringLiteral("EMISSAO"), 70, QStringLiteral("dd/mm/yyyy"));
    y += alturaLinha;
    par(h, 0, y, 60, QStringLiteral("Endereço..:"), QStringLiteral("ENDERECO_CLIENTE"), meio - 70);
    par(h, meio, y, 40, QStringLiteral("Bairro..:"), QStringLiteral("BAIRRO_CLIENTE"), w - meio - 45);
    y += alturaLinha;
    par(h, 0, y, 60, QStringLiteral("CEP..........:"), QStringLiteral("CEP_CLIENTE"), 70);
    par(h, 150, y, 45, QStringLiteral("Cidade..:"), QStringLiteral("CIDADE_CLIENTE"), meio - 200);
    par(h, meio, y, 40, QStringLiteral("Estado..:"), QStringLiteral("ESTADO_CLIENTE"), 30);
    y += alturaLinha;
    par(h, 0, y, 60, QStringLiteral("Cnpj / Cpf.:"), QStringLiteral("CNPJ_CPF_CLIENTE"), 90);
    par(h, 160, y, 50, QStringLiteral("IE/RG....:"), QStringLiteral("IE_RG_CLIENTE"), 90);
    par(h, 310, y, 40, QStringLiteral("Fone....:"), QStringLiteral("FONE_CLIENTE"), 80);
    par(h, meio + 60, y, 40, QStringLiteral("Status.:"), QStringLiteral("STATUS"), 70);
    y += alturaLinha;
    if (comEquipamento) {
        par(h, 0, y, 65, QStringLiteral("Equipamento.:"), QStringLiteral("EQUIPAMENTO"), w - 70);
        y += alturaLinha;
    }
    h.height = y + 4;
    report::Band& c = l.columnHeader;
    const double n = 70;
    c.addLabel({0, 2, 50, alturaTexto}, QStringLiteral("Código")).setBold();
    c.addLabel({55, 2, w - 55 - 3 * n, alturaTexto}, QStringLiteral("Descrição da Matéria Prima")).setBold();
    c.addLabel({w - 3 * n, 2, n, alturaTexto}, QStringLiteral("Quantidade"), Qt::AlignRight).setBold();
    c.addLabel({w - 2 * n, 2, n, alturaTexto}, QStringLiteral("Preço"), Qt::AlignRight).setBold();
    c.addLabel({w - n, 2, n, alturaTexto}, QStringLiteral("Total"), Qt::AlignRight).setBold();
    c.addLine(alturaLinha + 2, 0, w);
    c.height = alturaLinha + 4;
    report::Band& d = l.detail;
    d.addField({0, 0, 50, alturaTexto}, QStringLiteral("MATERIA_PRIMA"));
    d.addField({55, 0, w - 55 - 3 * n, alturaTexto}, QStringLiteral("DESCRICAO_MATERIA_PRIMA"));
    int i = 3;
    for (const char* campo : {"QUANTIDADE", "PRECO", "TOTAL"})
        d.addField({w - n * i--, 0, n, alturaTexto}, QString::fromLatin1(campo), QStringLiteral(",0.00"), Qt::AlignRight);
    d.height = alturaLinha;
    report::Band& s = l.summary;
    s.addLine(1, 0, w);
    s.addLabel({w - 3 * n - 160, 4, 150, alturaTexto}, QStringLiteral("T.O.T.A.L. G.E.R.A.L....:")).setBold();
    i = 3;
    for (const char* campo : {"QUANTIDADE", "PRECO", "TOTAL"})
        s.addTotal({w - n * i--, 4, n, alturaTexto}, report::TotalKind::Sum, QString::fromLatin1(campo),
                   QStringLiteral(",0.00"))
            .setBold();
    s.height = alturaLinha + 6;
    CarimbarCodigoTelaRelatorio(l);
}

ImpressaoInventario::ImpressaoInventario(int empresa, int numero, bool agruparPorTipo)
    : FichaCadastro(QStringLiteral(
                        "SELECT I.NUMERO, I.NUMERO CADASTRO, I.PRODUTO, PR.DESCRICAO DESCRICAO_PRODUTO, PR.UNIDADE UNIDADE_PRODUTO, "
                        "I.QUANTIDADE, I.CUSTO_MEDIO, I.TOTAL, PR.CLASSIFICACAO_FISCAL, "
                        "COALESCE(PR.TIPO_ITEM_PRODUTO, 99999999) TIPO_ITEM_PRODUTO, "
                        "COALESCE(CAST(PR.TIPO_ITEM_PRODUTO AS VARCHAR(10)) || ' - ' || T.DESCRICAO, "
                        "'TIPO DE ITEM NÃO DEFINIDO') DESCRICAO_TIPO_ITEM_PRODUTO, V.REFERENCIA, V.DATA_INICIAL, "
                        "V.DATA_FINAL, P.INSTITUICAO FROM IT_INVENTARIO I "
                        "JOIN INVENTARIO V ON V.EMPRESA = I.EMPRESA AND V.NUMERO = I.NUMERO "
                        "LEFT JOIN PRODUTO PR ON PR.EMPRESA = I.EMPRESA AND PR.CADASTRO = I.PRODUTO "
                        "LEFT JOIN TIPO_ITEM_PRODUTO T ON T.CADASTRO = PR.TIPO_ITEM_PRODUTO "
                        "LEFT JOIN PARSIS P ON P.EMPRESA = I.EMPRESA "
                        "WHERE I.EMPRESA = :EMPRESA AND I.NUMERO = :NUMERO ORDER BY I.NUMERO, ") +
                        (agruparPorTipo ? QStringLiteral("COALESCE(PR.TIPO_ITEM_PRODUTO, 99999999), PR.DESCRICAO") : QStringLiteral("PR.DESCRICAO")),
                    chave(empresa, numero), QStringLiteral("Inventário dos Produtos e Materiais"))
{
    report::Layout& l = relatorio().layout();
    l.font = report::defaultFont(8);
    const double w = l.width();
    report::Band& h = l.pageHeader;
    h.addField({0, 0, w - 120, 14}, QStringLiteral("INSTITUICAO")).setBold().setPointSize(11);
    h.addSystemText({w - 120, 0, 120, alturaTexto}, QStringLiteral("Data..: {date}"), Qt::AlignRight);
    h.addSystemText({w - 120, 12, 120, alturaTexto}, QStringLiteral("Hora..: {time}"), Qt::AlignRight);
    h.addSystemText({w - 120, 24, 120, alturaTexto}, QStringLiteral("Página..: {page}"), Qt::AlignRight);
    h.addLabel({0, 18, w - 120, 13}, QStringLiteral("Inventário dos Produtos e Materiais")).setBold();
    h.addLabel({0, 40, 80, alturaTexto}, QStringLiteral("Informações ==>")).setBold();
    par(h, 90, 40, 70, QStringLiteral("Descrição ==>"), QStringLiteral("REFERENCIA"), 300);
    par(h, 90, 52, 70, QStringLiteral("Data Inicial ==>"), QStringLiteral("DATA_INICIAL"), 80, QStringLiteral("dd/mm/yyyy"));
    par(h, 90, 64, 70, QStringLiteral("Data Final ==>"), QStringLiteral("DATA_FINAL"), 80, QStringLiteral("dd/mm/yyyy"));
    h.height = 80;
    const auto cabecalhoColunas = [w](report::Band& c, double y) {
        const QList<QPair<QString, QRectF>> t{
            {QStringLiteral("Produto"), {0, y, 50, alturaTexto}},
            {QStringLiteral("Descrição do Produto"), {55, y, w - 400, alturaTexto}},
            {QStringLiteral("UN"), {w - 340, y, 25, alturaTexto}},
            {QStringLiteral("Quantidade"), {w - 310, y, 70, alturaTexto}},
            {QStringLiteral("Custo Médio"), {w - 235, y, 70, alturaTexto}},
            {QStringLiteral("Total"), {w - 160, y, 80, alturaTexto}},
            {QStringLiteral("NCM"), {w - 70, y, 70, alturaTexto}}};
        for (const auto& [texto, r] : t)
            c.addLabel(r, texto, r.x() >= w - 310 && r.x() < w - 70 ? Qt::AlignRight : Qt::AlignLeft).setBold();
        c.addLine(y + alturaLinha, 0, w);
        c.height = y + alturaLinha + 2;
    };
    if (agruparPorTipo) {
        report::Group& g = l.addGroup(QStringLiteral("TIPO"), {QStringLiteral("TIPO_ITEM_PRODUTO")});
        g.header.addField({0, 2, w, alturaTexto}, QStringLiteral("DESCRICAO_TIPO_ITEM_PRODUTO")).setBold();
        cabecalhoColunas(g.header, 16);
        g.footer.addLabel({0, 2, 60, alturaTexto}, QStringLiteral("Registros"));
        g.footer.addTotal({60, 2, 50, alturaTexto}, report::TotalKind::Count, QStringLiteral("PRODUTO"));
        g.footer.addLabel({w - 320, 2, 150, alturaTexto}, QStringLiteral("TOTAL TIPO DE ITEM:")).setBold();
        g.footer.addTotal({w - 160, 2, 80, alturaTexto}, report::TotalKind::Sum, QStringLiteral("TOTAL"),
                          QStringLiteral(",0.00"));
        g.footer.height = alturaLinha + 4;
    } else {
        cabecalhoColunas(l.columnHeader, 2);
    }
    report::Band& d = l.detail;
    d.addField({0, 0, 50, alturaTexto}, QStringLiteral("PRODUTO"), QStringLiteral("000000"));
    d.addField({55, 0, w - 400, alturaTexto}, QStringLiteral("DESCRICAO_PRODUTO"));
    d.addField({w - 340, 0, 25, alturaTexto}, QStringLiteral("UNIDADE_PRODUTO"));
    d.addField({w - 310, 0, 70, alturaTexto}, QStringLiteral("QUANTIDADE"), QStringLiteral(",0.00"), Qt::AlignRight);
    d.addField({w - 235, 0, 70, alturaTexto}, QStringLiteral("CUSTO_MEDIO"), QStringLiteral(",0.00"), Qt::AlignRight);
    d.addField({w - 160, 0, 80, alturaTexto}, QStringLiteral("TOTAL"), QStringLiteral(",0.00"), Qt::AlignRight);
    d.addField({w - 70, 0, 70, alturaTexto}, QStringLiteral("CLASSIFICACAO_FISCAL"));
    d.height = alturaLinha;
    report::Band& s = l.summary;
    s.addLine(1, 0, w);
    s.addLabel({0, 4, 60, alturaTexto}, QStringLiteral("Registros"));
    s.addTotal({60, 4, 50, alturaTexto}, report::TotalKind::Count, QStringLiteral("PRODUTO"));
    s.addLabel({w - 320, 4, 150, alturaTexto}, QStringLiteral("TOTAL GERAL:")).setBold();
    s.addTotal({w - 160, 4, 80, alturaTexto}, report::TotalKind::Sum, QStringLiteral("TOTAL"), QStringLiteral(",0.00"))
        .setBold();
    s.height = alturaLinha + 6;
    CarimbarCodigoTelaRelatorio(l);
}

bool ImprimirDocumentoEstoque(FichaCadastro& ficha, bool email, const QString& prefixoArquivo, const QString& assunto,
                              const QStringList& destinatarios, QWidget* dono)
{
    if (!ficha.encontrado()) {
        MensagemAtencao(MensagemSemDadosDocumento);
        return false;
    }
    DestinoImpressao = PerguntarDestinoRelatorio(false, email, dono);
    if (DestinoImpressao == 4 && !email)
        return true;
    try {
        SaidaDocumentoImpressao(ficha, prefixoArquivo, assunto, destinatarios, dono);
    } catch (const std::exception& e) {
        // The mail program or the PDF file failed: the user is told.
        MensagemAtencao(QStringLiteral("Não foi possível enviar o e-mail: ") + QString::fromUtf8(e.what()));
    }
    return true;
}

QString LerEmailCliente(db::Transaction& tr, int empresa, int cliente)
{
    db::Query q(tr, QStringLiteral("SELECT EMAIL FROM CLIENTE WHERE EMPRESA = :EMPRESA AND CADASTRO = :CADASTRO"));
    q.setInt(QStringLiteral("EMPRESA"), empresa);
    q.setInt(QStringLiteral("CADASTRO"), cliente);
    q.open();
    return q.isEmpty() || q.field(0).isNull() ? QString() : q.field(0).asString().trimmed();
}
