/*
 * Builds the filter screen and five landscape layouts for received cheques, and writes the
 * matching SQL. The listing, grouping and order boxes are interlocked through signals, which also
 * switch one pair of code fields between customers, suppliers and sellers and set or lock the
 * status. montarConsulta() and escolherLayout() then test the same boxes in the same order, so the
 * rows suit the layout that prints them. A system parameter, read through usaInstrucao(), decides
 * whether billing instructions take part. Layouts are built once, so what depends on the date kind
 * is worked out by functions at print time.
 */
#include "reports/titles/urel_mapa_cheque_recebido.h"

#include "reports/titles/layout_titulos.h"
#include "reports/titles/regras_relatorios_cheques.h"
#include "services/parsis.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

#include <algorithm>
#include <QPushButton>

namespace {

// Positions of the items in cbfiltro_data, also used as the order of the date columns in opcoes().
// Unscoped enums are used so that the names compare directly with the combo's int index.
enum TipoDataRecebido { Emissao = 0, Vencimento = 1, Baixa = 2, Devolucao = 3 };
// Positions in cbstatus. Only the entries the code selects are named: indexes 1 and 2, "Pendentes"
// and "Depósitos", exist in the combo and can be reached by the user alone.
enum StatusRecebido { Todos = 0, Baixados = 3, Repassados = 4, Devolvidos = 5 };

// Select list shared by the four query variants, hence by the five layouts. The last piece has no
// trailing comma, so whatever is appended must begin with one. C.DATA_DEVOLUCAO has no alias and
// is read under its plain name, whereas C.EMISSAO comes out as C_DATA.
const QString ListaCliente[] = {
    QStringLiteral("SELECT C.CLIENTE C_CLIENTE, CL.NOME CL_NOME, C.BANCO C_BANCO, B.NOME B_NOME, C.AGENCIA C_AGENCIA,"),
    QStringLiteral("C.NUMERO_CHEQUE C_NUMERO_CHEQUE, C.NUMERO_CONTA C_NUMERO_CONTA, C.EMISSAO C_DATA,"),
    QStringLiteral("C.VENCIMENTO C_VENCIMENTO, C.DATA_BAIXA C_BAIXA, C.VALOR C_VALOR, C.FORNECEDOR C_FORNECEDOR,"),
    QStringLiteral("F.NOME CF_NOME_FORNECEDOR, C.NUMERO C_NUMERO, C.TITULAR C_TITULAR, C.DATA_DEVOLUCAO,"),
    QStringLiteral("C.EMPRESA C_EMPRESA"),
};

// Outer joins keep cheques whose customer, bank or supplier is not found. Customers and suppliers
// match on company and code, or a code used by two companies would return the cheque twice; banks
// are shared between companies and match on the code alone.
const QString JuncoesCliente[] = {
    QStringLiteral("FROM CHEQUE_RECEBIDO C"),
    QStringLiteral("LEFT OUTER JOIN CLIENTE CL ON (CL.EMPRESA = C.EMPRESA AND CL.CADASTRO = C.CLIENTE)"),
    QStringLiteral("LEFT OUTER JOIN BANCO B ON (B.CADASTRO = C.BANCO)"),
    QStringLiteral("LEFT OUTER JOIN FORNECEDOR F ON (F.EMPRESA = C.EMPRESA AND F.CADASTRO = C.FORNECEDOR)"),
};

} // namespace

// Creates the controls, links them to their boxes, connects the interlocks and only then builds
// the layouts and completes the form. The combos' item order is fixed by the two enums above, so
// an item inserted in the middle would shift their meaning.
Tfrmrel_mapa_cheque_recebido::Tfrmrel_mapa_cheque_recebido(QWidget* pai)
    : TRelatorioBase(QStringLiteral("frmrel_mapa_cheque_recebido"), QStringLiteral("Mapa dos Cheques Recebidos..."), pai)
{
    adicionarSecao(QStringLiteral("gbopcao_filtro"), QStringLiteral(" Opções de Filtro "));
    cbfiltrar_empresa = adicionarCaixa(QStringLiteral("cbfiltrar_empresa"), QStringLiteral("Empresa"), false);
    edtempresa = adicionarCodigo(QStringLiteral("empresa"), QStringLiteral("nome_empresa"), cadastros::empresa(),
                                 QStringLiteral("Empresa"));
    cbfiltrar_data_emissao = adicionarCaixa(QStringLiteral("cbfiltrar_data_emissao"), QStringLiteral("Data"), false);
    cbfiltro_data = adicionarCombo(QStringLiteral("cbfiltro_data"), QStringLiteral("Data por"),
                                   {QStringLiteral("Emissão"), QStringLiteral("Vencimento"), QStringLiteral("Baixa"),
                                    QStringLiteral("Devolução")},
                                   Emissao);
    periodo = adicionarPeriodo();
    // The same words for every date kind.
    periodo.inicial->mensagemInvalida =
        QStringLiteral("Data Inicial da Emissão não Informado ou Inválido. Verifique...");
    periodo.final->mensagemInvalida = QStringLiteral("Data Final da Emissão não Informado ou Inválido. Verifique...");
    // No default period.
    adicionarPadrao([this] {
        periodo.inicial->edit->clear();
        periodo.final->edit->clear();
    });
    cbfiltrar_cliente = adicionarCaixa(QStringLiteral("cbfiltrar_cliente"), QStringLiteral("Cliente"), false);
    edtcliente_inicial = adicionarCodigo(QStringLiteral("cliente_inicial"), QStringLiteral("nome_cliente_inicial"),
                                         cadastros::cliente(), QStringLiteral("Cliente Inicial"));
    edtcliente_final = adicionarCodigo(QStringLiteral("cliente_final"), QStringLiteral("nome_cliente_final"),
                                       cadastros::cliente(), QStringLiteral("Cliente Final"));
    cbfiltrar_banco = adicionarCaixa(QStringLiteral("cbfiltrar_banco"), QStringLiteral("Banco"), false);
    edtbanco_inicial = adicionarCodigo(QStringLiteral("banco_inicial"), QStringLiteral("nome_banco_inicial"),
                                       cadastros::banco(), QStringLiteral("Banco Inicial"));
    edtbanco_final = adicionarCodigo(QStringLiteral("banco_final"), QStringLiteral("nome_banco_final"),
                                     cadastros::banco(), QStringLiteral("Banco Final"));
    // modoFaixa() reuses the two customer fields for suppliers and sellers, so the limit of eight
    // characters holds for those codes as well.
    for (CampoCodigoRelatorio* c : {edtcliente_inicial, edtcliente_final, edtbanco_inicial, edtbanco_final})
        c->edit->setMaxLength(8);
    cbfiltrar_status = adicionarCaixa(QStringLiteral("cbfiltrar_status"), QStringLiteral("Status do Cheque"), true);
    cbstatus = adicionarCombo(QStringLiteral("cbstatus"), QStringLiteral("Status"),
                              {QStringLiteral("Todos"), QStringLiteral("Pendentes"), QStringLiteral("Depósitos"),
                               QStringLiteral("Baixados"), QStringLiteral("Repassados"), QStringLiteral("Devolvidos")},
                              Todos);
    // The status always filters: its box cannot be cleared.
    connect(cbfiltrar_status, &QCheckBox::toggled, this, [this](bool marcada) {
        // Ticking the box again emits the signal a second time, now with marcada true, so the
        // nested call does nothing and the chain ends there.
        if (!marcada)
            cbfiltrar_status->setChecked(true);
    });
    cbfiltrar_instrucao_cobranca = adicionarCaixa(QStringLiteral("cbfiltrar_instrucao_cobranca"),
                                                  QStringLiteral("Instrução de Cobrança"), false);
    edtinstrucao_cobranca = adicionarCodigo(QStringLiteral("instrucao_cobranca"),
                                            QStringLiteral("descricao_instrucao_cobranca"), cadastros::instrucaoCobranca(),
                                            QStringLiteral("Instrução de Cobrança"));
    edtinstrucao_cobranca->edit->setMaxLength(8);
    filtroDaCaixa(cbfiltrar_empresa, ControlesCodigo(edtempresa));
    // No fill function is passed, unlike on the issued cheques' screen: ticking the box leaves
    // both dates empty for the user to type.
    filtroDaCaixa(cbfiltrar_data_emissao, {cbfiltro_data, RotuloDe(cbfiltro_data), periodo.inicial->edit,
                                           periodo.final->edit, periodo.inicial->rotulo, periodo.final->rotulo});
    filtroDaCaixa(cbfiltrar_cliente, ControlesCodigo(edtcliente_inicial) + ControlesCodigo(edtcliente_final));
    filtroDaCaixa(cbfiltrar_banco, ControlesCodigo(edtbanco_inicial) + ControlesCodigo(edtbanco_final));
    filtroDaCaixa(cbfiltrar_instrucao_cobranca, ControlesCodigo(edtinstrucao_cobranca));

    adicionarSecao(QStringLiteral("gblistar"), QStringLiteral(" Listar "));
    cbimprimir_resumido =
        adicionarCaixa(QStringLiteral("cbimprimir_resumido"), QStringLiteral("Imprimir Relatório Resumido"), false);
    cbfornecedor = adicionarCaixa(QStringLiteral("cbfornecedor"), QStringLiteral("Filtrar pelo Fornecedor"), false);
    cbvendedor = adicionarCaixa(QStringLiteral("cbvendedor"), QStringLiteral("Filtrar pelo Vendedor"), false);
    auto* secaoAgrupar = adicionarSecao(QStringLiteral("gbagrupar"), QStringLiteral(" Agrupar por "));
    cbagrupar_instrucao_cobranca =
        adicionarCaixa(QStringLiteral("cbagrupar_instrucao_cobranca"), QStringLiteral("Instrução de Cobrança"), false);
    // "Filtrar pelo Vendedor" and the grouping keep their state through "Limpar".
    manterNoLimpar({cbvendedor, cbagrupar_instrucao_cobranca});
    adicionarSecao(QStringLiteral("gbordenar"), QStringLiteral(" Ordenar por "));
    cbordenar_vencimento = adicionarCaixa(QStringLiteral("cbordenar_vencimento"), QStringLiteral("Vencimento"), false);
    cbordenar_nome_cliente =
        adicionarCaixa(QStringLiteral("cbordenar_nome_cliente"), QStringLiteral("Nome do Cliente"), false);
    // Widgets that aposPadroes() shows or hides as a set, according to the system parameter. The
    // section is included so that its frame does not stay behind empty.
    controlesInstrucao_ = {cbfiltrar_instrucao_cobranca, secaoAgrupar, cbagrupar_instrucao_cobranca};

    // Interlocks of the listing, grouping and order options.
    connect(cbimprimir_resumido, &QCheckBox::toggled, this, [this](bool marcada) {
        if (marcada) {
            if (usaInstrucao())
                cbagrupar_instrucao_cobranca->setChecked(false);
            cbfornecedor->setChecked(false);
            cbordenar_nome_cliente->setChecked(false);
        }
        for (QCheckBox* c : {cbfornecedor, cbvendedor, cbordenar_nome_cliente})
            c->setEnabled(!marcada);
    });
    connect(cbfornecedor, &QCheckBox::toggled, this, [this](bool marcada) {
        if (!marcada) {
            modoFaixa(QStringLiteral("Cliente"));
            return;
        }
        if (usaInstrucao())
            cbagrupar_instrucao_cobranca->setChecked(false);
        // The seller box is cleared before the mode is set. If it was ticked, its handler runs at
        // once and puts the fields into customer mode; with the two steps swapped, that call would
        // come last and leave customer labels and registry under a ticked supplier box.
        cbvendedor->setChecked(false);
        modoFaixa(QStringLiteral("Fornecedor"));
        if (cbfiltro_data->currentIndex() == Vencimento)
            cbordenar_vencimento->setChecked(false);
    });
    connect(cbvendedor, &QCheckBox::toggled, this, [this](bool marcada) {
        if (!marcada) {
            modoFaixa(QStringLiteral("Cliente"));
            return;
        }
        if (usaInstrucao())
            cbagrupar_instrucao_cobranca->setChecked(false);
        // Same order as in the supplier handler: clearing the other box may switch the fields to
        // customers, and the call after it then sets sellers for good.
        cbfornecedor->setChecked(false);
        modoFaixa(QStringLiteral("Vendedor"));
    });
    // Instruction grouping excludes the supplier, seller and summary choices. Two of them are
    // tested earlier by montarConsulta() and escolherLayout() and would otherwise win over this
    // box.
    connect(cbagrupar_instrucao_cobranca, &QCheckBox::toggled, this, [this](bool marcada) {
        if (!marcada)
            return;
        cbfornecedor->setChecked(false);
        cbvendedor->setChecked(false);
        cbimprimir_resumido->setChecked(false);
    });
    // Supplier grouping is tested before the due-date order when the layout is chosen, and the
    // order by name comes first in the queries; either would defeat this choice if left ticked.
    connect(cbordenar_vencimento, &QCheckBox::toggled, this, [this](bool marcada) {
        if (!marcada)
            return;
        cbfornecedor->setChecked(false);
        cbordenar_nome_cliente->setChecked(false);
    });
    connect(cbordenar_nome_cliente, &QCheckBox::toggled, this, [this](bool marcada) {
        if (marcada && cbfiltro_data->currentIndex() == Vencimento)
            cbordenar_vencimento->setChecked(false);
    });
    connect(cbfiltro_data, &QComboBox::currentIndexChanged, this, [this] { cbfiltro_dataChange(); });

    // These names are the ones escolherLayout() returns. Sellers have no layout of their own: the
    // seller box changes the filter, and the rows use whichever layout the other boxes select.
    montarLayout(adicionarLayout(QStringLiteral("qr_cliente")), Forma::Cliente);
    montarLayout(adicionarLayout(QStringLiteral("qr_vencimento")), Forma::Vencimento);
    montarLayout(adicionarLayout(QStringLiteral("qr_resumido")), Forma::Resumido);
    montarLayout(adicionarLayout(QStringLiteral("qr_fornecedor")), Forma::Fornecedor);
    montarLayout(adicionarLayout(QStringLiteral("qr_instrucao_cobranca")), Forma::Instrucao);
    for (const QString& nome : {QStringLiteral("qr_cliente"), QStringLiteral("qr_vencimento"),
                                QStringLiteral("qr_resumido"), QStringLiteral("qr_fornecedor"),
                                QStringLiteral("qr_instrucao_cobranca")})
        layoutRelatorio(nome)->papelDoDialogo = false;
    // "Filtrar" keeps F10.
    btnImprimir->setText(QStringLiteral("Filtrar"));
    btnImprimir->setObjectName(QStringLiteral("btnfiltrar"));
    btnlimpar->setText(QStringLiteral("Limpar"));
    btnSair->setText(QStringLiteral("Sair"));
    definirTextoNoDestino(false);
    definirPadroesNaCriacao(true);
    // The checks follow the fields: the company before the dates.
    definirVerificacaoNaOrdemDaTela(true);
    // Called from here and not from the base constructor, where virtual calls would not yet reach
    // this class. It follows the building steps because the overrides rely on the controls and
    // layouts they create.
    concluirMontagem();
    adjustSize();
}

// Asked again at each use instead of being stored in the form. The query, the layout choice, the
// validation and the filter option all consult it, so a tick left on a hidden instruction box
// cannot select the instruction report while the parameter is off.
bool Tfrmrel_mapa_cheque_recebido::usaInstrucao() const
{
    return ParametroAtivo(QStringLiteral("OBRIGA_INSTRUCAO_CHEQUE_REC"));
}

void Tfrmrel_mapa_cheque_recebido::aposPadroes()
{
    for (QWidget* w : controlesInstrucao_)
        w->setVisible(usaInstrucao());
    for (QCheckBox* c : {cbordenar_vencimento, cbordenar_nome_cliente, cbimprimir_resumido, cbfornecedor})
        c->setChecked(false);
    cbstatus->setCurrentIndex(Todos);
    cbfiltro_data->setCurrentIndex(Emissao);
    cbfiltro_dataChange();
    modoFaixa(cbvendedor->isChecked() ? QStringLiteral("Vendedor") : QStringLiteral("Cliente"));
    cbfiltrar_empresa->setFocus();
}

// Turns the pair of range fields into customer, supplier or seller fields: box text, labels,
// registry and status. The mode is compared with the Portuguese word itself, which also builds the
// labels, so "Vendedor" gives "Vendedor Inicial" and "Vendedor Final". A word other than the two
// tested falls back to customers.
void Tfrmrel_mapa_cheque_recebido::modoFaixa(const QString& modo)
{
    cbfiltrar_cliente->setText(modo);
    const CadastroCodigo cadastro = modo == QStringLiteral("Fornecedor") ? cadastros::fornecedor()
                                    : modo == QStringLiteral("Vendedor") ? cadastros::representanteVenda()
                                                                         : cadastros::cliente();
    for (CampoCodigoRelatorio* c : {edtcliente_inicial, edtcliente_final}) {
        // A code typed for one registry would mean someone else in another, so it is cleared when
        // the table changes. Repeating the current mode leaves the typed codes alone.
        if (c->cadastro.tabela != cadastro.tabela)
            c->limpar();
        c->cadastro = cadastro;
    }
    edtcliente_inicial->rotulo->setText(modo + QStringLiteral(" Inicial"));
    edtcliente_final->rotulo->setText(modo + QStringLiteral(" Final"));
    if (modo == QStringLiteral("Fornecedor")) {
        // Supplier mode fixes the status at "Repassados" and takes the choice away from the user;
        // cbfiltro_dataChange() applies the same rule, so changing the date kind does not undo it.
        cbstatus->setCurrentIndex(Repassados);
        cbstatus->setEnabled(false);
    } else if (modo == QStringLiteral("Vendedor")) {
        cbstatus->setCurrentIndex(Baixados);
        cbstatus->setEnabled(true);
    } else {
        // With customers, a settlement period implies settled cheques: the status is set to
        // "Baixados" and locked.
        const bool baixa = cbfiltro_data->currentIndex() == Baixa;
        cbstatus->setCurrentIndex(baixa ? Baixados : Todos);
        cbstatus->setEnabled(!baixa);
    }
}

// Adapts status and order to the date kind. The status is enabled first and locked again where it
// is implied: supplier grouping takes precedence over the date kind, then settlement gives
// "Baixados" and return gives "Devolvidos". Going back to the issue date frees the combo but keeps
// its last value, so "Baixados" remains until it is changed.
void Tfrmrel_mapa_cheque_recebido::cbfiltro_dataChange()
{
    cbstatus->setEnabled(true);
    const int tipo = cbfiltro_data->currentIndex();
    if (cbfornecedor->isChecked()) {
        cbstatus->setCurrentIndex(Repassados);
        cbstatus->setEnabled(false);
    } else if (tipo == Baixa) {
        cbstatus->setCurrentIndex(Baixados);
        cbstatus->setEnabled(false);
    } else if (tipo == Devolucao) {
        cbstatus->setCurrentIndex(Devolvidos);
        cbstatus->setEnabled(false);
    }
    // Ordering by due date is offered only for a period of due dates. The tick is removed too,
    // because a disabled box still reports itself as checked and would go on selecting the
    // due-date order and layout.
    cbordenar_vencimento->setEnabled(tipo == Vencimento);
    if (tipo != Vencimento)
        cbordenar_vencimento->setChecked(false);
}

QString Tfrmrel_mapa_cheque_recebido::montarTitulo()
{
    return TituloChequesRecebidos(cbfiltro_data->currentIndex(), cbstatus->currentIndex());
}

// Requires codes only for ticked filters, and both ends for a range. The word in the range
// messages follows the same precedence as in opcoes(), supplier, then seller, then customer, so
// the message names what the fields currently hold.
void Tfrmrel_mapa_cheque_recebido::validarFiltros()
{
    const auto mensagem = [](const QString& nome) {
        return nome + QStringLiteral(" não Informado. Preencha o Campo para Continuar...");
    };
    if (cbfiltrar_empresa->isChecked())
        ExigirCodigo(edtempresa, mensagem(QStringLiteral("Empresa")));
    if (cbfiltrar_cliente->isChecked()) {
        const QString nome = cbfornecedor->isChecked() ? QStringLiteral("Fornecedor")
                             : cbvendedor->isChecked() ? QStringLiteral("Vendedor")
                                                       : QStringLiteral("Cliente");
        ExigirCodigo(edtcliente_inicial, mensagem(nome + QStringLiteral(" Inicial")));
        ExigirCodigo(edtcliente_final, mensagem(nome + QStringLiteral(" Final")));
    }
    if (cbfiltrar_banco->isChecked()) {
        ExigirCodigo(edtbanco_inicial, mensagem(QStringLiteral("Banco Inicial")));
        ExigirCodigo(edtbanco_final, mensagem(QStringLiteral("Banco Final")));
    }
    // An instruction that is no code of the registry never reaches the query.
    if (usaInstrucao() && cbfiltrar_instrucao_cobranca->isChecked())
        ExigirCodigo(edtinstrucao_cobranca,
                     QStringLiteral("Instrução de Cobrança não Informada. Preencha o Campo para Continuar..."));
}

// Describes each filter as functions for its condition and its printed lines, run after the list
// is built and reading the controls then. Table aliases used here must exist in each query
// variant, since the same list is applied to all of them.
QList<OpcaoFiltroRelatorio> Tfrmrel_mapa_cheque_recebido::opcoes() const
{
    QList<OpcaoFiltroRelatorio> r;
    r << OpcaoCodigo(cbfiltrar_empresa, edtempresa, QStringLiteral("C.EMPRESA"), QStringLiteral("Empresa ==>"));
    r << OpcaoPeriodo(
        cbfiltrar_data_emissao, periodo,
        [this] {
            // Same order as TipoDataRecebido. Clamping sends index -1, an empty selection, to the
            // issue date.
            static const QString colunas[] = {QStringLiteral("C.EMISSAO"), QStringLiteral("C.VENCIMENTO"),
                                              QStringLiteral("C.DATA_BAIXA"), QStringLiteral("C.DATA_DEVOLUCAO")};
            return colunas[std::clamp(cbfiltro_data->currentIndex(), 0, 3)];
        },
        [this] { return cbfiltro_data->currentText(); });
    r << OpcaoFiltroRelatorio{
        cbfiltrar_cliente,
        [this] {
            // The seller is stored with the customer, not with the cheque, so this filter depends
            // on the CLIENTE join that each query variant carries. A cheque without a matching
            // customer has a NULL seller and falls outside any seller range.
            const QString coluna = cbfornecedor->isChecked() ? QStringLiteral("C.FORNECEDOR")
                                   : cbvendedor->isChecked() ? QStringLiteral("CL.VENDEDOR")
                                                             : QStringLiteral("C.CLIENTE");
            return QList{CondicaoRelatorio::entre(coluna, edtcliente_inicial->valor(), edtcliente_final->valor())};
        },
        [this] {
            const QString nome = cbfornecedor->isChecked() ? QStringLiteral("Fornec.")
                                 : cbvendedor->isChecked() ? QStringLiteral("Vendedor")
                                                           : QStringLiteral("Cliente");
            return QList{LinhaFiltroCodigo(nome + QStringLiteral(" Inicial ==>"), edtcliente_inicial),
                         LinhaFiltroCodigo(nome + QStringLiteral(" Final ==>"), edtcliente_final)};
        },
        {}};
    r << OpcaoFiltroRelatorio{
        cbfiltrar_banco,
        [this] {
            return QList{CondicaoRelatorio::entre(QStringLiteral("C.BANCO"), edtbanco_inicial->valor(),
                                                  edtbanco_final->valor())};
        },
        [this] {
            return QList{LinhaFiltroCodigo(QStringLiteral("Banco Inicial ==>"), edtbanco_inicial),
                         LinhaFiltroCodigo(QStringLiteral("Banco Final ==>"), edtbanco_final)};
        },
        {}};
    // The status belongs to no box, so the first member is null. Its descriptive line is supplied
    // even when no condition is.
    r << OpcaoFiltroRelatorio{nullptr,
                              [this] {
                                  // A choice that maps to an empty text adds no condition. The
                                  // empty list is spelled with its element type because the return
                                  // type of this lambda is deduced, and both returns must agree on
                                  // it.
                                  const QString status = StatusChequeRecebido(cbstatus->currentIndex());
                                  if (status.isEmpty())
                                      return QList<CondicaoRelatorio>();
                                  return QList{CondicaoRelatorio::igual(QStringLiteral("C.STATUS"), status)};
                              },
                              [this] {
                                  return QList{LinhaFiltroRelatorio{QStringLiteral("Status ==>"), QString(),
                                                                    DescricaoStatusChequeRecebido(cbstatus->currentIndex())}};
                              },
                              {}};
    // The last function ties the option to the system parameter, matching validarFiltros(), which
    // requires the code only under that same parameter.
    r << OpcaoFiltroRelatorio{cbfiltrar_instrucao_cobranca,
                              [this] {
                                  return QList{CondicaoRelatorio::igual(QStringLiteral("C.INSTRUCAO_COBRANCA"),
                                                                        edtinstrucao_cobranca->valor())};
                              },
                              [this] {
                                  return QList{LinhaFiltroCodigo(QStringLiteral("Instrução Cobrança ==>"),
                                                                 edtinstrucao_cobranca)};
                              },
                              [this] { return usaInstrucao(); }};
    return r;
}

// Writes one of four queries, testing summary, supplier, instruction and then the rest, exactly as
// escolherLayout() does. Each variant goes through select list, joins, filters and order, in that
// sequence because SQL needs the WHERE between the joins and the ORDER BY. Where name and due-date
// order are both consulted, the name comes first.
void Tfrmrel_mapa_cheque_recebido::montarConsulta(SqlRelatorio& sql)
{
    const bool porVencimento = cbordenar_vencimento->isChecked();
    const bool porNome = cbordenar_nome_cliente->isChecked();
    // The status column is requested only by the last variant, whose customer layout prints it.
    // The text in extra has to start with a comma, as the shared list ends without one.
    const auto lista = [&sql](bool comStatus, const QString& extra) {
        for (const QString& l : ListaCliente)
            sql << l;
        if (comStatus)
            sql << QStringLiteral(", C.STATUS C_STATUS");
        if (!extra.isEmpty())
            sql << extra;
    };
    const auto juncoes = [&sql] {
        for (const QString& l : JuncoesCliente)
            sql << l;
    };
    if (cbimprimir_resumido->isChecked()) {
        lista(false, QString());
        juncoes();
        AplicarOpcoesFiltro(opcoes(), sql);
        // The bank code leads because the summary layout groups by bank alone; the remaining
        // columns settle the order inside a bank.
        sql << QStringLiteral("ORDER BY C.BANCO, CL.NOME, C.CLIENTE, B.NOME, C.EMISSAO, C.AGENCIA, C.NUMERO_CONTA,")
            << QStringLiteral("C.NUMERO_CHEQUE, C.VENCIMENTO, C.DATA_BAIXA, C.VALOR, F.NOME, C.FORNECEDOR, C.NUMERO, "
                              "C.TITULAR");
    } else if (cbfornecedor->isChecked()) {
        lista(false, QString());
        // Joins the same tables as JuncoesCliente in another sequence. The aliases F, B and CL
        // must stay as they are, since the shared select list and the filters refer to them.
        sql << QStringLiteral("FROM CHEQUE_RECEBIDO C")
            << QStringLiteral("LEFT OUTER JOIN FORNECEDOR F ON (F.EMPRESA = C.EMPRESA AND F.CADASTRO = C.FORNECEDOR)")
            << QStringLiteral("LEFT OUTER JOIN BANCO B ON (B.CADASTRO = C.BANCO)")
            << QStringLiteral("LEFT OUTER JOIN CLIENTE CL ON (CL.EMPRESA = C.EMPRESA AND CL.CADASTRO = C.CLIENTE)");
        AplicarOpcoesFiltro(opcoes(), sql);
        // The default order puts supplier and then bank first, like the groups of the supplier
        // layout. When sorting by name, the code follows the name, so two suppliers with equal
        // names do not get their cheques mixed.
        sql << (porNome         ? QStringLiteral("ORDER BY F.NOME, C.FORNECEDOR, B.NOME, C.BANCO, C.EMISSAO")
                : porVencimento ? QStringLiteral("ORDER BY C.VENCIMENTO, F.NOME, C.FORNECEDOR, B.NOME, C.BANCO")
                                : QStringLiteral("ORDER BY C.FORNECEDOR, F.NOME, B.NOME, C.BANCO, C.EMISSAO"));
    } else if (usaInstrucao() && cbagrupar_instrucao_cobranca->isChecked()) {
        lista(false, QStringLiteral(", C.INSTRUCAO_COBRANCA C_INSTRUCAO_COBRANCA, IC.DESCRICAO IC_DESCRICAO"));
        juncoes();
        // This join has to be written after juncoes(), which supplies the FROM, and before the
        // filters, which open the WHERE. It matches company and code, as instructions belong to a
        // company.
        sql << QStringLiteral("LEFT OUTER JOIN INSTRUCAO_COBRANCA IC ON (IC.EMPRESA = C.EMPRESA AND IC.CADASTRO = "
                              "C.INSTRUCAO_COBRANCA)");
        AplicarOpcoesFiltro(opcoes(), sql);
        sql << (porNome         ? QStringLiteral("ORDER BY CL.NOME, C.CLIENTE, C.INSTRUCAO_COBRANCA, IC.DESCRICAO")
                : porVencimento ? QStringLiteral("ORDER BY C.VENCIMENTO, C.INSTRUCAO_COBRANCA, IC.DESCRICAO")
                                : QStringLiteral("ORDER BY IC.DESCRICAO, C.INSTRUCAO_COBRANCA, CL.NOME, C.CLIENTE"));
    } else {
        lista(true, QString());
        juncoes();
        AplicarOpcoesFiltro(opcoes(), sql);
        // Serves two layouts. The due-date order goes with the layout without groups, so it may
        // sort freely; the other two orders go with the customer layout and keep a customer's
        // cheques together, with the bank as next level. The customer code after the name
        // separates customers of equal name.
        sql << (porNome         ? QStringLiteral("ORDER BY CL.NOME, C.CLIENTE, B.NOME, C.BANCO, C.EMISSAO")
                : porVencimento ? QStringLiteral("ORDER BY C.VENCIMENTO, C.EMISSAO, C.AGENCIA")
                                // The bank groups inside the customer: a customer's cheques of one bank together.
                                : QStringLiteral("ORDER BY C.CLIENTE, CL.NOME, C.BANCO, C.EMISSAO, C.AGENCIA"));
    }
}

// Follows the tests of montarConsulta() so that the layout finds the fields its columns name.
// Ordering by customer name needs no layout of its own: it changes the sort and still prints with
// "qr_cliente".
LayoutRelatorio* Tfrmrel_mapa_cheque_recebido::escolherLayout()
{
    if (cbimprimir_resumido->isChecked())
        return layoutRelatorio(QStringLiteral("qr_resumido"));
    if (cbfornecedor->isChecked())
        return layoutRelatorio(QStringLiteral("qr_fornecedor"));
    if (usaInstrucao() && cbagrupar_instrucao_cobranca->isChecked())
        return layoutRelatorio(QStringLiteral("qr_instrucao_cobranca"));
    return layoutRelatorio(cbordenar_vencimento->isChecked() ? QStringLiteral("qr_vencimento")
                                                             : QStringLiteral("qr_cliente"));
}

// Fills one layout at construction, before the user has chosen anything. The shape fixes columns
// and groups; the date kind can change between reports, so the functions stored here ask the combo
// each time they are called.
void Tfrmrel_mapa_cheque_recebido::montarLayout(LayoutRelatorio& lr, Forma forma)
{
    report::Layout& l = lr.relatorio.layout();
    l.page.orientation = QPageLayout::Landscape;
    l.font = report::defaultFont(7);
    MontarCabecalhoPadrao(l);
    MontarFaixaFiltros(l);
    const QString d = QStringLiteral(",0.00");
    // The due date, or the return date when the period is of returns.
    const bool devolucaoPossivel = forma != Forma::Vencimento;
    // Both date fields are in the shared select list, so either can be asked for in each layout.
    // The flag is captured by copy because the function is called long after this method has
    // returned. An invalid date gives an empty QVariant instead of a formatted text.
    const report::ValueFunction venc = [this, devolucaoPossivel](const report::Context& c) -> QVariant {
        const QString campo = devolucaoPossivel && cbfiltro_data->currentIndex() == Devolucao
                                  ? QStringLiteral("DATA_DEVOLUCAO")
                                  : QStringLiteral("C_VENCIMENTO");
        const QDate dia = DataTitulo(c, campo);
        return dia.isValid() ? QVariant(dia.toString(QStringLiteral("dd/MM/yyyy"))) : QVariant();
    };
    // Landscape: about 1040 pixels across.
    std::vector<ColunaTitulo> colunas{{QStringLiteral("Núm."), CampoTitulo(QStringLiteral("C_NUMERO")), {}, 0, 45, true}};
    // Positions 50 and 100 hold the party that the group header does not name: the supplier in the
    // customer layout, the customer in the others. The comma operator joins the two calls into one
    // statement, so the unbraced if and else each govern both columns.
    if (forma == Forma::Cliente)
        colunas.push_back({QStringLiteral("Fornec"), CampoTitulo(QStringLiteral("C_FORNECEDOR")), {}, 50, 45, true}),
            colunas.push_back({QStringLiteral("Nome do Fornecedor"), CampoTitulo(QStringLiteral("CF_NOME_FORNECEDOR")), {},
                               100, 185});
    else
        colunas.push_back({QStringLiteral("Cliente"), CampoTitulo(QStringLiteral("C_CLIENTE")), {}, 50, 45, true}),
            colunas.push_back({QStringLiteral("Nome do Cliente"), CampoTitulo(QStringLiteral("CL_NOME")), {}, 100, 185});
    colunas.push_back({QStringLiteral("Ag."), CampoTitulo(QStringLiteral("C_AGENCIA")), {}, 290, 45});
    colunas.push_back({QStringLiteral("N° Conta"), CampoTitulo(QStringLiteral("C_NUMERO_CONTA")), {}, 339, 75});
    colunas.push_back({QStringLiteral("N° Cheque"), CampoTitulo(QStringLiteral("C_NUMERO_CHEQUE")), {}, 418, 60, true});
    colunas.push_back({QStringLiteral("Emissão"), CampoData(QStringLiteral("C_DATA")), {}, 484, 58});
    colunas.push_back({QStringLiteral("Venc"), venc, {}, 546, 58});
    colunas.push_back({QStringLiteral("Valor"), CampoTitulo(QStringLiteral("C_VALOR")), d, 608, 80, true});
    colunas.push_back({QStringLiteral("Titular"), CampoTitulo(QStringLiteral("C_TITULAR")), {}, 694, 200});
    colunas.push_back({QStringLiteral("Baixa"), CampoData(QStringLiteral("C_BAIXA")), {}, 898, 58});
    // The status fits in the last free stretch, from 960 to 1035. The field C_STATUS is selected
    // only by the query behind the customer and due-date layouts, so adding this column to another
    // shape means extending that shape's query too.
    if (forma == Forma::Cliente)
        colunas.push_back({QStringLiteral("Status"), CampoTitulo(QStringLiteral("C_STATUS")), {}, 960, 75});
    const ColunasTitulos cols(l, false, colunas);
    cols.cabecalho(l.columnHeader);
    // Runs after cabecalho(), which creates the heading elements searched here. They are
    // recognised by their text, so renaming the "Venc" column above without changing this test
    // would leave the heading fixed.
    if (devolucaoPossivel)
        for (report::Element& e : l.columnHeader.elements)
            if (e.kind == report::ElementKind::Label && e.text == QStringLiteral("Venc")) {
                // Turns the fixed label into a computed one, so the heading changes together with
                // the dates printed under it: "Devolução" for a period of returns, "Venc"
                // otherwise.
                e.kind = report::ElementKind::Computed;
                e.value = [this](const report::Context&) -> QVariant {
                    return cbfiltro_data->currentIndex() == Devolucao ? QStringLiteral("Devolução")
                                                                      : QStringLiteral("Venc");
                };
            }
    cols.detalhe(l.detail);
    // Customers, suppliers and instructions are each company's own; banks are shared.
    const auto grupo = [&](const QString& nome, const QString& chave, const QString& descricao, const QString& total,
                           std::optional<RegistroParte> registro = std::nullopt) {
        // With a registry the group is keyed by party and company; without one, as for banks, the
        // code alone is the key. Passing no registry for something that belongs to a company would
        // merge equal codes of different companies.
        report::Group& g =
            registro ? agruparPorParte(lr, nome, {*registro, QStringLiteral("C_EMPRESA"), {chave}, {descricao}})
                     : l.addGroup(nome, QStringList{chave});
        // The two field names are copied into the function, since it runs at print time when the
        // parameters no longer exist. Code 12 with the name ABC prints as "12 - ABC".
        cols.texto(g.header, report::px(2), [chave, descricao](const report::Context& c) {
                return c.text(chave) + QStringLiteral(" - ") + c.text(descricao);
            })
            .setBold();
        cols.totais(g.footer, TextoFixo(total), {QStringLiteral("Valor")});
    };
    const QString totalBanco = QStringLiteral("T.O.T.A.L. B.A.N.C.O. ==>");
    // The order of the calls sets the nesting: in the customer and supplier shapes the bank comes
    // second and is the inner group. The due-date shape adds no group, so its rows run on in one
    // list with the grand total alone.
    switch (forma) {
    case Forma::Cliente:
        grupo(QStringLiteral("cliente"), QStringLiteral("C_CLIENTE"), QStringLiteral("CL_NOME"),
              QStringLiteral("T.O.T.A.L. C.L.I.E.N.T.E. ==>"), partes::cliente());
        grupo(QStringLiteral("banco"), QStringLiteral("C_BANCO"), QStringLiteral("B_NOME"), totalBanco);
        break;
    case Forma::Vencimento:
        break;
    case Forma::Resumido:
        grupo(QStringLiteral("banco"), QStringLiteral("C_BANCO"), QStringLiteral("B_NOME"), totalBanco);
        break;
    case Forma::Fornecedor:
        grupo(QStringLiteral("fornecedor"), QStringLiteral("C_FORNECEDOR"), QStringLiteral("CF_NOME_FORNECEDOR"),
              QStringLiteral("T.O.T.A.L. F.O.R.N.E.C.E.D.O.R. ==>"), partes::fornecedor());
        grupo(QStringLiteral("banco"), QStringLiteral("C_BANCO"), QStringLiteral("B_NOME"), totalBanco);
        break;
    case Forma::Instrucao:
        grupo(QStringLiteral("instrucao"), QStringLiteral("C_INSTRUCAO_COBRANCA"), QStringLiteral("IC_DESCRICAO"),
              QStringLiteral("T.O.T.A.L. I.N.S.T.R.U.C.A.O C.O.B.R.A.N.C.A. ==>"), partes::instrucaoCobranca());
        break;
    }
    cols.totais(l.summary, TextoFixo(QStringLiteral("T.O.T.A.L. G.E.R.A.L. ==>")), {QStringLiteral("Valor")});
    // The number of cheques at the left of the grand total.
    const double y = report::px(3);
    // The label takes the first 60 pixels and the count starts at 62, on the same line height as
    // the columns. The total counts C_NUMERO, a field of the shared select list, so it works in
    // each of the five layouts.
    l.summary.addLabel(QRectF(0, y, report::px(60), cols.linha()), QStringLiteral("Registros: ")).setBold();
    l.summary.addTotal(QRectF(report::px(62), y, report::px(50), cols.linha()), report::TotalKind::Count,
                       QStringLiteral("C_NUMERO"), QString(), Qt::AlignLeft)
        .setBold();
    MontarRodapePadrao(l, false);
}
