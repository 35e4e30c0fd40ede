/*
 * Reports requisition costs by cost centre and account, optionally under each employee, on paper
 * or as a CSV file. Each filter box switches a field on: validarFiltros demands a value for the
 * ticked code filters and works out the account range, and montarConsulta turns the options into
 * SQL conditions and header lines. The query merges equal item lines and sorts them so that the
 * page groups stay whole. Printing and CSV read the same columns, and the faixaConta_ and
 * usaEquipamento_ members carry values from one step to the next, so validation must precede the
 * query and the query must precede printing.
 */
#include "reports/stock_production/urel_mapa_requisicao_centro_custo_plano_contas.h"

#include "frames/arquivo_csv.h"
#include "frames/relatorio_filtros.h"
#include "platform/os/numbers.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/file_dialogs.h"
#include "services/mensagens.h"
#include "services/globais.h"
#include "services/parsis.h"
#include "services/relogio.h"
#include "treasury/plano_contas_codigo.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QToolButton>

#include <memory>

namespace requisicao_plano_contas {

// Describes the equipment table to the code field: where code and name are stored, which index
// serves the name, and which classes open for searching and registering.
CadastroCodigo equipamento()
{
    CadastroCodigo c;
    c.tabela = QStringLiteral("EQUIPAMENTO");
    c.colunaCodigo = QStringLiteral("CADASTRO");
    c.colunaNome = QStringLiteral("DESCRICAO");
    c.classeConsulta = QStringLiteral("Tfrmcons_equipamento");
    c.indiceNome = QStringLiteral("IDXDESCRICAO_EQUIPAMENTO");
    c.textoPesquisaNome = false;
    c.classeCadastro = QStringLiteral("Tfrmcad_equipamento");
    return c;
}

// A sales order is known by its number alone.
CadastroCodigo pedidoVenda()
{
    CadastroCodigo c;
    c.tabela = QStringLiteral("PEDIDO_VENDA");
    c.colunaCodigo = QStringLiteral("NUMERO");
    // The number stands in for the name as well, which is why the constructor hides the name field
    // of this filter.
    c.colunaNome = QStringLiteral("NUMERO");
    c.classeConsulta = QStringLiteral("Tfrmcons_pedido_venda");
    c.indiceNome = QStringLiteral("IDXEMISSAO_PEDIDO_VENDA");
    c.textoPesquisaNome = false;
    return c;
}

// Every column of a line; the cost expression is the one column that changes.
const char* const colunasAgrupadas =
    "I.CENTRO_CUSTO, C.DESCRICAO, I.PLANO_CONTAS, PC.DESCRICAO, I.MATERIA_PRIMA, M.DESCRICAO, I.DESCRICAO, "
    "M.UNIDADE, I.EQUIPAMENTO, E.DESCRICAO, R.PEDIDO_VENDA, R.EMISSAO, R.FUNCIONARIO, F.NOME, I.FUNCIONARIO, "
    "ITF.NOME, M.PRECO_VENDA, M.PRECO_CUSTO, M.COMPRA_PRECO, I.PRECO, R.EMPRESA";

} // namespace requisicao_plano_contas

namespace rpc = requisicao_plano_contas;

// The order matters: the fields are created first, then tied to their boxes, then the general
// default is registered, and the layouts are added before concluirMontagem closes the setup.
// Layout names, grouping boxes and order boxes set here are read again by escolherLayout,
// baseCusto and montarConsulta.
Tfrmrel_mapa_requisicao_centro_custo_plano_contas::Tfrmrel_mapa_requisicao_centro_custo_plano_contas(QWidget* pai)
    : TRelatorioBase(QStringLiteral("frmrel_mapa_requisicao_centro_custo_plano_contas"),
                     QStringLiteral("Mapa das Requisições por Centro de Custo e Plano de Contas..."), pai)
{
    adicionarSecao(QStringLiteral("gbfiltro"), QStringLiteral(" Opções de Filtro "));
    cbempresa = adicionarCaixa(QStringLiteral("cbempresa"), QStringLiteral("Empresa"), false);
    edtempresa = adicionarCodigo(QStringLiteral("empresa"), QStringLiteral("instituicao"), cadastros::empresa(),
                                 QStringLiteral("Empresa"), QStringLiteral("Nome da Empresa"));
    cbemissao = adicionarCaixa(QStringLiteral("cbemissao"), QStringLiteral("Emissão"), false);
    periodo = adicionarPeriodoDosMapas(QStringLiteral("Informado"));
    cbcentro_custo = adicionarCaixa(QStringLiteral("cbcentro_custo"), QStringLiteral("Centro de Custo"), false);
    edtcentro_custo = adicionarCodigo(QStringLiteral("centro_custo"), QStringLiteral("descricao_centro_custo"),
                                      cadastros::centroCusto(), QStringLiteral("Centro de Custo"),
                                      QStringLiteral("Descrição do Centro de Custo"));
    cbplano_contas = adicionarCaixa(QStringLiteral("cbplano_contas"), QStringLiteral("Plano de Contas"), false);
    // An account code is text with a mask and a fixed length, not a number, so this field is left
    // out of the digits-only loop below.
    edtplano_contas = adicionarCodigoTexto(QStringLiteral("plano_contas"), QStringLiteral("descricao_plano_contas"),
                                           cadastros::planoContas(), MascaraPlanoContas, TamanhoCodigoPlanoContas,
                                           QStringLiteral("Plano de Contas"),
                                           QStringLiteral("Descrição do Plano de Contas"));
    cbequipamento = adicionarCaixa(QStringLiteral("cbequipamento"), QStringLiteral("Equipamento"), false);
    edtequipamento = adicionarCodigo(QStringLiteral("equipamento"), QStringLiteral("descricao_equipamento"),
                                     rpc::equipamento(), QStringLiteral("Equipamento"),
                                     QStringLiteral("Descrição do Equipamento"));
    cbpedido_venda = adicionarCaixa(QStringLiteral("cbpedido_venda"), QStringLiteral("Número Pedido Venda"), false);
    edtpedido_venda = adicionarCodigo(QStringLiteral("pedido_venda"), QStringLiteral("numero_pedido_venda"),
                                      rpc::pedidoVenda(), QStringLiteral("Número Pedido Venda"));
    cbfuncionario = adicionarCaixa(QStringLiteral("cbfuncionario"), QStringLiteral("Funcionário"), false);
    edtfuncionario = adicionarCodigo(QStringLiteral("funcionario"), QStringLiteral("nome_funcionario"),
                                     cadastros::funcionario(), QStringLiteral("Funcionário"),
                                     QStringLiteral("Nome do Funcionário"));
    // Codes of up to nine digits; nothing else can be typed.
    for (CampoCodigoRelatorio* c : {edtempresa, edtcentro_custo, edtequipamento, edtpedido_venda, edtfuncionario}) {
        // Nine digits keep the largest code, 999999999, within a 32-bit int. The validator belongs
        // to the edit and is destroyed with it.
        c->edit->setValidator(
            new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,9}")), c->edit));
        c->edit->setMaxLength(9);
    }

    adicionarSecao(QStringLiteral("gblistar"), QStringLiteral(" Listar "));
    cbcusto_atual = adicionarCaixa(QStringLiteral("cbcusto_atual"),
                                   QStringLiteral("Utilizar o custo atual do cadastro do produto"), false);
    cbultimo_custo =
        adicionarCaixa(QStringLiteral("cbultimo_custo"), QStringLiteral("Utilizar o ultimo custo do produto"), false);
    // The last purchase price keeps its state on "Limpar".
    auto ultimaCompra = std::make_shared<bool>(false);
    // Saves the box before its own default clears it; the function registered after the box
    // restores it. On a run before the box exists, the null test leaves the saved state false.
    adicionarPadrao([this, ultimaCompra] { *ultimaCompra = cbultima_compra && cbultima_compra->isChecked(); });
    cbultima_compra = adicionarCaixa(QStringLiteral("cbultima_compra"),
                                     QStringLiteral("Utilizar o preço da última compra"), false);
    adicionarPadrao([this, ultimaCompra] { cbultima_compra->setChecked(*ultimaCompra); });
    // No cost box has to be ticked: with none, baseCusto falls back to the price of the
    // requisition item.
    excluirMutuamente({cbcusto_atual, cbultimo_custo, cbultima_compra}, false);
    adicionarSecao(QStringLiteral("gbagrupar"), QStringLiteral(" Agrupar por "));
    cbagrupar_nenhum = adicionarCaixa(QStringLiteral("cbagrupar_nenhum"), QStringLiteral("Nenhum"), true);
    cbagrupar_funcionario = adicionarCaixa(QStringLiteral("cbagrupar_funcionario"), QStringLiteral("Funcionário"), false);
    // Unlike the cost boxes, one of these two stays ticked, with no grouping as the fallback.
    excluirMutuamenteSempreUma({cbagrupar_nenhum, cbagrupar_funcionario}, cbagrupar_nenhum);
    adicionarSecao(QStringLiteral("gbordem"), QStringLiteral(" Ordem "));
    cbordem_crescente = adicionarCaixa(QStringLiteral("cbordem_crescente"), QStringLiteral("Crescente"), false);
    cbordem_decrescente = adicionarCaixa(QStringLiteral("cbordem_decrescente"), QStringLiteral("Decrescente"), false);
    cbordem_alfabetica = adicionarCaixa(QStringLiteral("cbordem_alfabetica"), QStringLiteral("Alfabética"), true);
    // montarConsulta tests only the two numeric orders, so the alphabetical order also applies
    // when none of the three is ticked.
    excluirMutuamente({cbordem_crescente, cbordem_decrescente, cbordem_alfabetica}, false);

    // The sales order is its own name: no name field beside it.
    edtpedido_venda->nome->hide();
    // This field was created without a caption for its name, so the label may not exist.
    if (edtpedido_venda->rotuloNome)
        edtpedido_venda->rotuloNome->hide();
    filtroDaCaixa(cbempresa, ControlesCodigo(edtempresa));
    filtroDaCaixa(cbemissao,
                  {periodo.inicial->edit, RotuloDe(periodo.inicial->edit), RotuloDe(periodo.final->edit),
                   periodo.final->edit},
                  [this] { periodo.mesAtual(); });
    filtroDaCaixa(cbcentro_custo, ControlesCodigo(edtcentro_custo));
    filtroDaCaixa(cbplano_contas, ControlesCodigo(edtplano_contas));
    filtroDaCaixa(cbequipamento, ControlesCodigo(edtequipamento));
    // The controls are listed one by one, leaving out the name field and its label, which were
    // hidden above and must stay hidden when the box is ticked.
    filtroDaCaixa(cbpedido_venda, {RotuloDe(edtpedido_venda->edit), edtpedido_venda->edit, edtpedido_venda->botao});
    filtroDaCaixa(cbfuncionario, ControlesCodigo(edtfuncionario));
    // "Limpar": the switches' boxes, no filter, the plain costs, no grouping,
    // alphabetical order, every field empty; the last purchase price keeps
    // its state.
    adicionarPadrao([this] {
        // Visibility is set again on each reset, so a change of these two parameters shows the
        // next time the defaults run.
        cbequipamento->setVisible(ParametroAtivo(QStringLiteral("USA_EQUIPAMENTO_REQUISICAO")));
        cbpedido_venda->setVisible(ParametroAtivo(QStringLiteral("USA_PEDIDO_VENDA_REQUISICAO")));
        // cbultima_compra is left out of the list because its state is to survive the reset. The
        // grouping and order boxes are not here either: ticking the default one of each set below
        // unticks its rivals.
        for (QCheckBox* c : {cbempresa, cbemissao, cbcentro_custo, cbplano_contas, cbequipamento, cbpedido_venda,
                             cbfuncionario, cbcusto_atual, cbultimo_custo})
            c->setChecked(false);
        cbagrupar_nenhum->setChecked(true);
        cbordem_alfabetica->setChecked(true);
        for (CampoCodigoRelatorio* c :
             {edtempresa, edtcentro_custo, edtplano_contas, edtequipamento, edtpedido_venda, edtfuncionario})
            c->limpar();
        periodo.inicial->edit->clear();
        periodo.final->edit->clear();
    });
    usarBotaoFiltrar(false);
    btngerar_arquivo_csv = new QPushButton(QStringLiteral("Gerar arquivo CSV"), this);
    btngerar_arquivo_csv->setObjectName(QStringLiteral("btngerar_arquivo_csv"));
    adicionarBotao(btngerar_arquivo_csv, [this] {
        // The report is prepared before the file dialog opens, so a refused filter stops the user
        // before a file name is asked for. GerarArquivoCsv prepares it once more and therefore
        // does not depend on this call.
        if (!PrepararRelatorio())
            return;
        const QString escolhido = ui::getSaveFileName(this, QStringLiteral("Salvar arquivo CSV"),
                                                      QStringLiteral("REQUISCAO_MATERIAIS.csv"),
                                                      QStringLiteral("CSV (*.csv)"));
        // A cancelled dialog returns an empty name, and nothing is written.
        if (!escolhido.isEmpty())
            GerarArquivoCsv(escolhido);
    });
    // Both pages are built once, whatever the grouping box says; escolherLayout picks one of them
    // by these names for each report.
    montarLayout(adicionarLayout(QStringLiteral("qr")), false);
    montarLayout(adicionarLayout(QStringLiteral("rlfuncionario")), true);
    definirEmailNoDestino(false);
    // Laid out as it shows: the switches' boxes only where they are used.
    cbequipamento->setVisible(ParametroAtivo(QStringLiteral("USA_EQUIPAMENTO_REQUISICAO")));
    cbpedido_venda->setVisible(ParametroAtivo(QStringLiteral("USA_PEDIDO_VENDA_REQUISICAO")));
    definirSemDadosEmCaixaSimples(true);
    definirLayoutsDeFiltro(true);
    concluirMontagem();
}

// Turns the three cost boxes into the one cost basis that montarConsulta puts into its SQL. The
// tests run in a fixed order and end in the item's own price when no box is ticked.
BaseCustoRequisicao Tfrmrel_mapa_requisicao_centro_custo_plano_contas::baseCusto() const
{
    if (cbcusto_atual->isChecked())
        return BaseCustoRequisicao::CustoAtual;
    if (cbultimo_custo->isChecked())
        return BaseCustoRequisicao::UltimoCusto;
    if (cbultima_compra->isChecked())
        return BaseCustoRequisicao::UltimaCompra;
    return BaseCustoRequisicao::PrecoItem;
}

QString Tfrmrel_mapa_requisicao_centro_custo_plano_contas::montarTitulo()
{
    return QStringLiteral("Relatório das Requisições por Centro de Custo e Plano de Contas");
}

// Cost centres, accounts, equipment, sales orders and employees are those of
// the current company, whatever company the filter names.
void Tfrmrel_mapa_requisicao_centro_custo_plano_contas::validarFiltros()
{
    // Pairs each box with the field it governs and the message for a missing code. The issue
    // period is not in the table, as it is no code field.
    const struct {
        QCheckBox* caixa;
        CampoCodigoRelatorio* campo;
        const char* mensagem;
    } codigos[] = {
        {cbempresa, edtempresa, "Empresa não Informado. Preencha o Campo para Continuar..."},
        {cbcentro_custo, edtcentro_custo, "Centro de Custo não Informado. Preencha o Campo para Continuar..."},
        {cbplano_contas, edtplano_contas, "Plano de Contas não Informado. Preencha o Campo para Continuar..."},
        {cbequipamento, edtequipamento, "Equipamento não Informado. Preencha o Campo para Continuar..."},
        {cbpedido_venda, edtpedido_venda,
         "Número do Pedido de Venda não Informado. Preencha o Campo para Continuar..."},
        {cbfuncionario, edtfuncionario, "Funcionário não Informado. Preencha o Campo para Continuar..."},
    };
    // Only a ticked box makes its field mandatory; the content of the others is ignored.
    for (const auto& c : codigos)
        if (c.caixa->isChecked())
            ExigirCodigo(c.campo, QString::fromUtf8(c.mensagem));
    // Cleared first, so that the range of an earlier report cannot remain when the account filter
    // is off.
    faixaConta_ = {};
    if (cbplano_contas->isChecked()) {
        db::Query tipo(*trgeral, QStringLiteral("SELECT TIPO FROM PLANO_CONTAS WHERE EMPRESA = :EMPRESA AND "
                                                "CADASTRO = :CADASTRO"));
        tipo.setInt(QStringLiteral("EMPRESA"), EmpresaAtual);
        tipo.setString(QStringLiteral("CADASTRO"), edtplano_contas->texto());
        tipo.open();
        // The account's type decides, together with its code, the first and last account of the
        // range. montarConsulta uses the pair in a BETWEEN condition, so one chosen account can
        // stand for several.
        faixaConta_ = FaixaPlanoContasRequisicao(edtplano_contas->texto(), tipo.field(QStringLiteral("TIPO")).asString());
        tipo.close();
    }
}

// Writes the query in the order SQL needs: columns with the chosen cost expression, joins,
// conditions from the filter options, grouping and sorting. The aliases are those montarLayout and
// LinhasCsv look up, so a renamed column must be changed in all three.
void Tfrmrel_mapa_requisicao_centro_custo_plano_contas::montarConsulta(SqlRelatorio& sql)
{
    const bool porFuncionario = cbagrupar_funcionario->isChecked();
    // Kept in a member because the page's print conditions read it later, while printing.
    usaEquipamento_ = ParametroAtivo(QStringLiteral("USA_EQUIPAMENTO_REQUISICAO"));
    // The ORDER BY below refers to the total cost as column 18, by its position in this list. A
    // column added or removed before I_TOTAL_CUSTO shifts that number and would sort by something
    // else. Material code 1 is returned as null, so its line prints without a code, while the
    // description comes from the requisition item itself and still appears.
    sql << QStringLiteral("SELECT I.CENTRO_CUSTO I_CENTRO_CUSTO, C.DESCRICAO C_DESCRICAO, "
                          "CAST(I.PLANO_CONTAS AS VARCHAR(20)) I_PLANO_CONTAS, PC.DESCRICAO PC_DESCRICAO,")
        << QStringLiteral("CASE WHEN I.MATERIA_PRIMA = 1 THEN NULL ELSE I.MATERIA_PRIMA END I_MATERIA_PRIMA, "
                          "I.DESCRICAO M_DESCRICAO, M.UNIDADE M_UNIDADE, SUM(I.QUANTIDADE) I_QUANTIDADE,")
        << QStringLiteral("I.EQUIPAMENTO EQUIPAMENTO, E.DESCRICAO DESCRICAO_EQUIPAMENTO, R.PEDIDO_VENDA PEDIDO_VENDA, "
                          "R.EMISSAO R_EMISSAO, R.FUNCIONARIO R_FUNCIONARIO, F.NOME NOME_FUNCIONARIO,")
        << QStringLiteral("I.FUNCIONARIO I_FUNCIONARIO, ITF.NOME I_NOME_FUNCIONARIO, M.PRECO_VENDA M_PRECO_VENDA, ")
               + ExpressaoCustoRequisicao(baseCusto()) + QStringLiteral(" I_TOTAL_CUSTO, R.EMPRESA R_EMPRESA")
        << QStringLiteral("FROM REQUISICAO_MATERIAL R")
        << QStringLiteral("LEFT JOIN IT_REQUISICAO_MATERIAL I ON I.EMPRESA = R.EMPRESA AND I.NUMERO = R.NUMERO")
        << QStringLiteral("LEFT JOIN PRODUTO M ON M.EMPRESA = R.EMPRESA AND M.CADASTRO = I.MATERIA_PRIMA")
        << QStringLiteral("LEFT JOIN CENTRO_CUSTO C ON C.EMPRESA = R.EMPRESA AND C.CADASTRO = I.CENTRO_CUSTO")
        << QStringLiteral("LEFT JOIN PLANO_CONTAS PC ON PC.EMPRESA = R.EMPRESA AND PC.CADASTRO = I.PLANO_CONTAS")
        << QStringLiteral("LEFT JOIN EQUIPAMENTO E ON E.EMPRESA = I.EMPRESA AND E.CADASTRO = I.EQUIPAMENTO")
        << QStringLiteral("LEFT JOIN FUNCIONARIO F ON F.EMPRESA = R.EMPRESA AND F.CADASTRO = R.FUNCIONARIO")
        << QStringLiteral("LEFT JOIN FUNCIONARIO ITF ON ITF.EMPRESA = I.EMPRESA AND ITF.CADASTRO = I.FUNCIONARIO");
    // An option joins a box, a function giving its SQL conditions and a function giving its lines
    // for the printed filter band. The functions read the fields when they are called, not when
    // the list is built.
    QList<OpcaoFiltroRelatorio> o;
    o << OpcaoCodigo(cbempresa, edtempresa, QStringLiteral("R.EMPRESA"), QStringLiteral("Empresa ==>"));
    o << OpcaoPeriodo(cbemissao, periodo, [] { return QStringLiteral("R.EMISSAO"); },
                      [] { return QStringLiteral("Emissão ==>"); });
    o << OpcaoCodigo(cbcentro_custo, edtcentro_custo, QStringLiteral("I.CENTRO_CUSTO"),
                     QStringLiteral("Centro Custo ==>"));
    // Written out instead of using OpcaoCodigo because the condition is a range, while the filter
    // band still shows the single account the user chose.
    o << OpcaoFiltroRelatorio{cbplano_contas,
                              [this] {
                                  return QList{CondicaoRelatorio::entre(QStringLiteral("I.PLANO_CONTAS"),
                                                                        faixaConta_.first, faixaConta_.second)};
                              },
                              [this] { return QList{LinhaFiltroCodigo(QStringLiteral("Plano Contas ==>"),
                                                                      edtplano_contas)}; },
                              {}};
    o << OpcaoCodigo(cbequipamento, edtequipamento, QStringLiteral("I.EQUIPAMENTO"), QStringLiteral("Equipamento ==>"));
    // Built by hand since a sales order has no name to show: the line carries the typed number and
    // an empty last part.
    o << OpcaoFiltroRelatorio{cbpedido_venda,
                              [this] {
                                  return QList{CondicaoRelatorio::igual(QStringLiteral("R.PEDIDO_VENDA"),
                                                                        edtpedido_venda->valor())};
                              },
                              [this] {
                                  return QList{LinhaFiltroRelatorio{QStringLiteral("Pedido de Venda ==>"),
                                                                    edtpedido_venda->edit->text().trimmed(), {}}};
                              },
                              {}};
    o << OpcaoCodigo(cbfuncionario, edtfuncionario, QStringLiteral("R.FUNCIONARIO"), QStringLiteral("Funcionario ==>"));
    // Adds no condition; it only makes the filter band tell the reader that current costs were
    // used.
    o << OpcaoFiltroRelatorio{cbcusto_atual, [] { return QList<CondicaoRelatorio>(); },
                              [] {
                                  return QList{LinhaFiltroRelatorio{QStringLiteral("Custo Atual ==>"),
                                                                    QStringLiteral("    "), QStringLiteral("Sim")}};
                              },
                              {}};
    // Has no box, as it does not depend on a choice of the user. The LEFT JOIN yields one row with
    // null item columns for a requisition without items, and this condition removes it.
    o << OpcaoFiltroRelatorio{nullptr,
                              [] {
                                  return QList{CondicaoRelatorio{QStringLiteral("I.SEQ"), QStringLiteral("IS NOT NULL"), {}}};
                              },
                              [] { return QList<LinhaFiltroRelatorio>(); },
                              {}};
    // Must come after the joins and before GROUP BY, since this is where the conditions enter the
    // statement.
    AplicarOpcoesFiltro(o, sql);
    const QString colunas = QString::fromLatin1(rpc::colunasAgrupadas);
    // The requisition number is not among the columns, so equal items of different requisitions
    // merge: quantities 2 and 3 issued on the same day, with the other columns equal, print as one
    // line of 5. The prices are in the list, so the same material at two item prices stays on two
    // lines. R.FUNCIONARIO is already in the list, so putting it in front does not change which
    // rows merge.
    sql << QStringLiteral("GROUP BY ") + (porFuncionario ? QStringLiteral("R.FUNCIONARIO, ") : QString()) + colunas;
    // The account code's fixed-width digits sort as its number would; a group
    // (employee, cost centre, account) stays whole under every order.
    const QString custo = cbordem_decrescente->isChecked() ? QStringLiteral("18 DESC") : QStringLiteral("18");
    // These columns only settle ties, so that lines of equal cost come in a stable order.
    const QString resto = QStringLiteral("I.MATERIA_PRIMA, I.DESCRICAO, M.UNIDADE, I.EQUIPAMENTO, E.DESCRICAO");
    // The numeric orders sort by cost inside each account, not over the whole report: costs of 30,
    // 10 and 20 in one account come out as 10, 20, 30 when ascending, and the next account starts
    // afresh. The alphabetical order puts names ahead of codes, with each code beside its name to
    // keep namesakes apart, and uses the cost only after the material.
    if (cbordem_crescente->isChecked() || cbordem_decrescente->isChecked())
        sql << (porFuncionario ? QStringLiteral("ORDER BY R.FUNCIONARIO, C.DESCRICAO, I.CENTRO_CUSTO, I.PLANO_CONTAS, ")
                                     + custo + QStringLiteral(", PC.DESCRICAO, ") + resto
                               : QStringLiteral("ORDER BY I.CENTRO_CUSTO, C.DESCRICAO, I.PLANO_CONTAS, PC.DESCRICAO, ")
                                     + custo + QStringLiteral(", ") + resto);
    else
        sql << QStringLiteral("ORDER BY ") + (porFuncionario ? QStringLiteral("F.NOME, R.FUNCIONARIO, ") : QString())
                   + QStringLiteral("C.DESCRICAO, I.CENTRO_CUSTO, PC.DESCRICAO, I.PLANO_CONTAS, M.DESCRICAO, "
                                    "I.MATERIA_PRIMA, 18, I.DESCRICAO, M.UNIDADE, E.DESCRICAO, I.EQUIPAMENTO");
}

// The employee page needs the rows sorted by employee first, so this must follow the same box as
// the sort order in montarConsulta.
LayoutRelatorio* Tfrmrel_mapa_requisicao_centro_custo_plano_contas::escolherLayout()
{
    return layoutRelatorio(cbagrupar_funcionario->isChecked() ? QStringLiteral("rlfuncionario")
                                                              : QStringLiteral("qr"));
}

// Returns the heading row followed by one row per record of query1, without page groups or totals.
// query1 must already hold the report's rows, which is why GerarArquivoCsv prepares the report
// before coming here. The grouping and order boxes still show in the result, through the order in
// which the query returns its rows.
QList<QVariantList> Tfrmrel_mapa_requisicao_centro_custo_plano_contas::LinhasCsv()
{
    QList<QVariantList> linhas{
        {QStringLiteral("Emissão"), QStringLiteral("Centro Custo"), QStringLiteral("Desc. Centro Custo"),
         QStringLiteral("Plano Contas"), QStringLiteral("Desc. Plano Contas"), QStringLiteral("Produto"),
         QStringLiteral("Descrição Produto"), QStringLiteral("Unid."), QStringLiteral("Quantidade"),
         QStringLiteral("Total Custo") + (cbcusto_atual->isChecked() ? QStringLiteral(" Atual") : QString()),
         QStringLiteral("Funcionário"), QStringLiteral("Nome do Funcionário")}};
    EscopoProgresso progresso(QStringLiteral("Gerando arquivo CSV..."));
    progresso.contar(query1->recordCount());
    const auto campo = [this](const char* nome) { return query1->field(QString::fromLatin1(nome)); };
    // A null becomes an empty cell, so that missing data does not appear as a zero or a made-up
    // value.
    const auto valor = [&](const char* nome) {
        const db::Field f = campo(nome);
        return f.isNull() ? QVariant() : f.value();
    };
    for (query1->first(); !query1->eof(); query1->next()) {
        const db::Field emissao = campo("R_EMISSAO");
        // The twelve values follow the order of the twelve headings above; a new column must be
        // inserted at the same place in both lists. The date is converted only after the null
        // test, and the cost is given two decimals.
        linhas << QVariantList{emissao.isNull() ? QVariant() : QVariant(emissao.asDate()),
                               valor("I_CENTRO_CUSTO"),
                               valor("C_DESCRICAO"),
                               valor("I_PLANO_CONTAS"),
                               valor("PC_DESCRICAO"),
                               valor("I_MATERIA_PRIMA"),
                               valor("M_DESCRICAO"),
                               valor("M_UNIDADE"),
                               campo("I_QUANTIDADE").isNull() ? QVariant() : QVariant(campo("I_QUANTIDADE").asDouble()),
                               CelulaNumeroCsv(campo("I_TOTAL_CUSTO").asDouble(), 2),
                               valor("R_FUNCIONARIO"),
                               valor("NOME_FUNCIONARIO")};
        progresso.avancar();
    }
    progresso.concluir();
    return linhas;
}

// Only builds the rows and writes the file, without preparing the report or showing a message; the
// caller receives the outcome as the result and the reason for a failure in erro.
bool Tfrmrel_mapa_requisicao_centro_custo_plano_contas::GravarArquivoCsv(const QString& caminho, QString* erro)
{
    return SalvarCsv(caminho, LinhasCsv(), erro);
}

// Prepares the report, writes the file and tells the user how it went. It returns the path
// written, or an empty string when the report could not be prepared or the file could not be
// saved.
QString Tfrmrel_mapa_requisicao_centro_custo_plano_contas::GerarArquivoCsv(const QString& escolhido)
{
    if (!PrepararRelatorio())
        return QString();
    // From here on the adjusted name counts, not the one chosen: it is the one written, shown in
    // the message and returned.
    const QString caminho = NomeArquivoCsv(escolhido);
    QString erro;
    if (!GravarArquivoCsv(caminho, &erro)) {
        MensagemAtencao(erro);
        return QString();
    }
    MensagemAtencao(QStringLiteral("Arquivo gerado com sucesso em:\r")
                    + QDir::toNativeSeparators(QFileInfo(caminho).absoluteFilePath()));
    return caminho;
}

// Builds one of the two landscape pages; they differ in the extra employee group, the indent of
// the inner groups and the quantity heading. It runs while the window is being set up, before any
// choice is made, so whatever depends on a parameter or a box is passed as a function and
// evaluated later.
void Tfrmrel_mapa_requisicao_centro_custo_plano_contas::montarLayout(LayoutRelatorio& lr, bool porFuncionario)
{
    using report::px;
    report::Layout& l = lr.relatorio.layout();
    l.page.orientation = QPageLayout::Landscape;
    l.font = report::defaultFont(7);
    MontarCabecalhoPadrao(l);
    MontarFaixaFiltros(l);
    const double linha = px(13);
    // The equipment columns print only where requisitions name equipment;
    // elsewhere the description takes their room.
    const auto comEquipamento = [this](const report::Context&) { return usaEquipamento_; };
    const auto semEquipamento = [this](const report::Context&) { return !usaEquipamento_; };
    // Each entry gives a heading and the detail field under it. The description appears twice at x
    // 120: the narrow one ends at 350, ahead of the equipment code at 352, and the wide one ends
    // at 545, ahead of the employee at 550. Their opposite equipment flags ensure that only one of
    // them prints.
    const struct Coluna {
        const char* titulo;
        const char* campo;
        double x, largura;
        const char* mascara;
        Qt::Alignment alinhamento;
        int equipamento;  // 1: only with equipment, -1: only without, 0: always
    } colunas[] = {
        {"Emissão", "R_EMISSAO", 0, 62, "dd/mm/yyyy", Qt::AlignHCenter, 0},
        {"Material", "I_MATERIA_PRIMA", 64, 50, "", Qt::AlignRight, 0},
        {"Descrição do Material", "M_DESCRICAO", 120, 230, "", Qt::AlignLeft, 1},
        {"Descrição do Material", "M_DESCRICAO", 120, 425, "", Qt::AlignLeft, -1},
        {"Equip.", "EQUIPAMENTO", 352, 45, "", Qt::AlignRight, 1},
        {"Descrição do Equipamento", "DESCRICAO_EQUIPAMENTO", 402, 145, "", Qt::AlignLeft, 1},
        {"Func.", "I_FUNCIONARIO", 550, 40, "", Qt::AlignRight, 0},
        {"Nome do Funcionário", "I_NOME_FUNCIONARIO", 595, 165, "", Qt::AlignLeft, 0},
        {"UN", "M_UNIDADE", 763, 25, "", Qt::AlignLeft, 0},
        {porFuncionario ? "Quantidade" : "Qtde", "I_QUANTIDADE", 790, 85, ",0.00", Qt::AlignRight, 0},
        {"Preço", "I_TOTAL_CUSTO", 878, 90, ",0.00", Qt::AlignRight, 0},
        {"P. Venda", "M_PRECO_VENDA", 970, 80, ",0.00", Qt::AlignRight, 0},
    };
    l.columnHeader.height = linha + px(4);
    l.detail.height = linha;
    for (const Coluna& c : colunas) {
        const QRectF r{px(c.x), 0, px(c.largura), linha};
        auto& t = l.columnHeader.addLabel(r, QString::fromUtf8(c.titulo), c.alinhamento).setBold();
        auto& f = l.detail.addField(r, QString::fromLatin1(c.campo), QString::fromLatin1(c.mascara), c.alinhamento);
        // Heading and field must get the same condition, or one would print without the other.
        if (c.equipamento) {
            t.setPrintWhen(c.equipamento > 0 ? report::Condition(comEquipamento) : report::Condition(semEquipamento));
            f.setPrintWhen(c.equipamento > 0 ? report::Condition(comEquipamento) : report::Condition(semEquipamento));
        }
    }
    l.columnHeader.addLine(linha + px(2));
    // Prints the group's own name as the caption of its sums. The positions 790 and 878 repeat
    // those of the quantity and cost columns in the table, so they must be moved together.
    const auto rodapeGrupo = [&](report::Group& g, const QString& descricao) {
        g.footer.height = linha + px(4);
        g.footer.addLine(px(1), px(790));
        g.footer.addComputed({px(300), px(3), px(485), linha},
                             [descricao](const report::Context& c) { return c.text(descricao) + QStringLiteral(" ==>"); },
                             QString(), Qt::AlignRight).setBold();
        g.footer.addTotal({px(790), px(3), px(85), linha}, report::TotalKind::Sum, QStringLiteral("I_QUANTIDADE"),
                          QStringLiteral(",0.00")).setBold();
        g.footer.addTotal({px(878), px(3), px(90), linha}, report::TotalKind::Sum, QStringLiteral("I_TOTAL_CUSTO"),
                          QStringLiteral(",0.00")).setBold();
    };
    // x indents the heading by group level; the name starts 95 to the right of the code, which
    // takes 90 and leaves a gap of 5.
    const auto cabecalhoGrupo = [&](report::Group& g, double x, const char* codigo, const char* nome) {
        g.header.height = linha + px(2);
        g.header.addField({px(x), px(2), px(90), linha}, QString::fromLatin1(codigo)).setBold();
        g.header.addField({px(x + 95), px(2), px(500), linha}, QString::fromLatin1(nome)).setBold();
    };
    // Employees, cost centres and accounts are each company's own (or the
    // companies share them). The numeric orders sort the code before its
    // name; the employee's accounts are sorted by cost before their name.
    const auto ordemNumerica = [this] { return cbordem_crescente->isChecked() || cbordem_decrescente->isChecked(); };
    double recuo = 0;
    if (porFuncionario) {
        // The outermost group, matching the query, which sorts by employee first. The last
        // function returns false under the numeric orders, because there the ORDER BY has the
        // employee's code but not the name.
        auto& g = agruparPorParte(lr, QStringLiteral("funcionario"),
                                  {partes::funcionario(), QStringLiteral("R_EMPRESA"), {QStringLiteral("R_FUNCIONARIO")},
                                   {QStringLiteral("NOME_FUNCIONARIO")}, [ordemNumerica] { return !ordemNumerica(); }});
        cabecalhoGrupo(g, 0, "R_FUNCIONARIO", "NOME_FUNCIONARIO");
        rodapeGrupo(g, QStringLiteral("NOME_FUNCIONARIO"));
        // With the employee level the cost centre starts at 15 and the account at 30; without it
        // they start at 0 and 15.
        recuo = 15;
    }
    // Takes no order function, since the query sorts the centre's code and description side by
    // side under every order.
    auto& centro = agruparPorParte(lr, QStringLiteral("centro_custo"),
                                   {partes::centroCusto(), QStringLiteral("R_EMPRESA"),
                                    {QStringLiteral("I_CENTRO_CUSTO")}, {QStringLiteral("C_DESCRICAO")}});
    cabecalhoGrupo(centro, recuo, "I_CENTRO_CUSTO", "C_DESCRICAO");
    rodapeGrupo(centro, QStringLiteral("C_DESCRICAO"));
    // The function returns false in just one case, by employee with a numeric order, where the
    // cost is sorted between the account's code and its description. In the other orders the two
    // stand next to each other.
    auto& conta = agruparPorParte(lr, QStringLiteral("plano_contas"),
                                  {partes::planoContas(), QStringLiteral("R_EMPRESA"), {QStringLiteral("I_PLANO_CONTAS")},
                                   {QStringLiteral("PC_DESCRICAO")},
                                   [porFuncionario, ordemNumerica] { return !(porFuncionario && ordemNumerica()); }});
    cabecalhoGrupo(conta, recuo + 15, "I_PLANO_CONTAS", "PC_DESCRICAO");
    rodapeGrupo(conta, QStringLiteral("PC_DESCRICAO"));
    l.summary.height = linha * 2 + px(6);
    l.summary.addLine(px(1));
    // Counts the rows of the query, which are merged lines, so the figure can be lower than the
    // number of requisition items.
    l.summary.addTotal({0, px(3), px(60), linha}, report::TotalKind::Count, QString(), QString(),
                       Qt::AlignRight).setBold();
    l.summary.addLabel({px(64), px(3), px(80), linha}, QStringLiteral("Registros")).setBold();
    l.summary.addLabel({px(600), px(3), px(185), linha}, QStringLiteral("TOTAL  GERAL ==>"), Qt::AlignRight).setBold();
    l.summary.addTotal({px(790), px(3), px(85), linha}, report::TotalKind::Sum, QStringLiteral("I_QUANTIDADE"),
                       QStringLiteral(",0.00")).setBold();
    l.summary.addTotal({px(878), px(3), px(90), linha}, report::TotalKind::Sum, QStringLiteral("I_TOTAL_CUSTO"),
                       QStringLiteral(",0.00")).setBold();
    MontarRodapePadrao(l, false);
}
