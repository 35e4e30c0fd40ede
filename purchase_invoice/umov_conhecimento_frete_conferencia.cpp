#include "purchase_invoice/umov_conhecimento_frete_conferencia.h"
#include "platform/ui/screen.h"

#include "frames/cadastros.h"
#include "frames/campos_dialogo.h"
#include "frames/formularios.h"
#include "frames/grade_detalhe.h"
#include "frames/protocolo_pesquisa.h"
#include "platform/db/query.h"
#include "parties/cnpj_cpf.h"
#include "treasury/baixa_pagar.h"
#include "platform/db/transaction.h"
#include "platform/os/numbers.h"
#include "platform/ui/table_model.h"
#include "services/erros.h"
#include "services/globais.h"
#include "services/mensagens.h"
#include "services/relogio.h"
#include "services/udm.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace tela_conferencia_frete {

QDate lerData(const QLineEdit* campo)
{
    return QDate::fromString(campo->text().trimmed(), QStringLiteral("dd/MM/yyyy"));
}

} // namespace tela_conferencia_frete

using namespace tela_conferencia_frete;

Tfrmmov_conhecimento_frete_conferencia::Tfrmmov_conhecimento_frete_conferencia(QWidget* parent)
    : ui::Screen(QStringLiteral("frmmov_conhecimento_frete_conferencia"), parent)
{
    setObjectName(QStringLiteral("frmmov_conhecimento_frete_conferencia"));
    setWindowTitle(QStringLiteral("Conferência do Conhecimento de Fretes..."));
    TituloTelaAtiva = windowTitle();
    tbtemp.addField(QStringLiteral("NUMERO_CONHECIMENTO_FRETE"), db::FieldType::Integer);
    tbtemp.addField(QStringLiteral("CNPJ_CPF_TRANSPORTADORA"), db::FieldType::VarChar, 18);
    tbtemp.addField(QStringLiteral("EMISSAO"), db::FieldType::Date);
    tbtemp.addField(QStringLiteral("ALIQUOTA_ICMS"), db::FieldType::Double);
    tbtemp.addField(QStringLiteral("BASE_ICMS"), db::FieldType::Double);
    tbtemp.addField(QStringLiteral("VALOR_ICMS"), db::FieldType::Double);
    tbtemp.addField(QStringLiteral("VALOR_FRETE"), db::FieldType::Double);
    tbtemp.open();

    auto* raiz = new QVBoxLayout(this);
    auto* cabecalho = new QFormLayout();
    const auto campo = [&](const QString& rotulo, const QString& nome, bool somenteLeitura = false) {
        auto* e = new QLineEdit(this);
        e->setObjectName(nome);
        e->setReadOnly(somenteLeitura);
        if (somenteLeitura)
            e->setFocusPolicy(Qt::NoFocus);
        cabecalho->addRow(rotulo, e);
        e->installEventFilter(this);
        return e;
    };
    {
        // The lookup button beside the carrier's CNPJ/CPF.
        auto* linha = new QWidget(this);
        auto* l = new QHBoxLayout(linha);
        l->setContentsMargins(0, 0, 0, 0);
        edtcnpj_cpf = new QLineEdit(linha);
        edtcnpj_cpf->setObjectName(QStringLiteral("edtcnpj_cpf"));
        edtcnpj_cpf->installEventFilter(this);
        btnconsulta_transportadora = new QToolButton(linha);
        btnconsulta_transportadora->setObjectName(QStringLiteral("btnconsulta_transportadora"));
        btnconsulta_transportadora->setText(QStringLiteral("..."));
        btnconsulta_transportadora->setFocusPolicy(Qt::NoFocus);
        l->addWidget(edtcnpj_cpf, 1);
        l->addWidget(btnconsulta_transportadora);
        cabecalho->addRow(QStringLiteral("CNPJ/CPF"), linha);
    }
    edtnome = campo(QStringLiteral("Razão Social / Nome da Transportadora"), QStringLiteral("edtnome"), true);
    edtemissao = campo(QStringLiteral("Emissão"), QStringLiteral("edtemissao"));
    edtemissao->setInputMask(QStringLiteral("99/99/9999;_"));
    edtvencimento = campo(QStringLiteral("Vencimento"), QStringLiteral("edtvencimento"));
    edtvencimento->setInputMask(QStringLiteral("99/99/9999;_"));
    edtdocumento = campo(QStringLiteral("Nº Documento"), QStringLiteral("edtdocumento"));
    edtnumero_conhecimento = campo(QStringLiteral("Nº Conhec. Frete"), QStringLiteral("edtnumero_conhecimento"));
    edtnumero_conhecimento->setValidator(nullptr);
    raiz->addLayout(cabecalho);

    dbconhecimento = new QTableView(this);
    dbconhecimento->setObjectName(QStringLiteral("dbconhecimento"));
    modelo_ = new ui::DataTableModel(tbtemp, dbconhecimento);
    const QString valor = QStringLiteral(",0.00");
    modelo_->setColumns({{QStringLiteral("NUMERO_CONHECIMENTO_FRETE"), QStringLiteral("Nº Conhec. Frete"), 110},
                         {QStringLiteral("CNPJ_CPF_TRANSPORTADORA"), QStringLiteral("CNPJ Transportadora"), 150},
                         {QStringLiteral("EMISSAO"), QStringLiteral("Emissão"), 80},
                         {QStringLiteral("ALIQUOTA_ICMS"), QStringLiteral("Icms"), 70, {}, valor},
                         {QStringLiteral("BASE_ICMS"), QStringLiteral("Base Icms"), 100, {}, valor},
                         {QStringLiteral("VALOR_ICMS"), QStringLiteral("Valor Icms"), 100, {}, valor},
                         {QStringLiteral("VALOR_FRETE"), QStringLiteral("Valor Frete"), 110, {}, valor}});
    modelo_->setupView(dbconhecimento);
    dbconhecimento->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dbconhecimento->installEventFilter(this);
    raiz->addWidget(dbconhecimento, 1);

    auto* rodape = new QFormLayout();
    const auto rodapeCampo = [&](const QString& rotulo, const QString& nome, bool somenteLeitura) {
        auto* e = new QLineEdit(this);
        e->setObjectName(nome);
        e->setReadOnly(somenteLeitura);
        if (somenteLeitura)
            e->setFocusPolicy(Qt::NoFocus);
        rodape->addRow(rotulo, e);
        e->installEventFilter(this);
        return e;
    };
    edtdesconto = rodapeCampo(QStringLiteral("Valor Desconto"), QStringLiteral("edtdesconto"), false);
    edttotal = rodapeCampo(QStringLiteral("Total"), QStringLiteral("edttotal"), true);
    edtliquido = rodapeCampo(QStringLiteral("Líquido"), QStringLiteral("edtliquido"), true);
    raiz->addLayout(rodape);

    auto* botoes = new QHBoxLayout();
    const auto botao = [&](const QString& texto, const QString& nome) {
        return BotoesReceber(this, botoes, {{texto, nome}})[0];
    };
    botoes->addStretch(1);
    btnGravar = botao(QStringLiteral("&Gravar"), QStringLiteral("btnGravar"));
    btnLimpar = botao(QStringLiteral("&Limpar"), QStringLiteral("btnLimpar"));
    btnSair = botao(QStringLiteral("&Sair"), QStringLiteral("btnSair"));
    raiz->addLayout(botoes);
    connect(btnSair, &QPushButton::clicked, this, &QWidget::close);
    ui::Screen::declareButtonRole(btnSair, ui::Screen::ButtonRole::ClosesWindow);
    connect(edtcnpj_cpf, &QLineEdit::editingFinished, this, [this] {
        QWidget* foco = focusWidget();
        sairTransportadora(foco == btnLimpar || foco == btnSair);
    });
    // A discount that does not read, or below 0, is told when it is left.
    connect(edtdesconto, &QLineEdit::editingFinished, this, [this] {
        if (NumeroNaoNegativo(edtdesconto->text(), QStringLiteral("Valor Desconto")))
            recalcular();
    });
    declareAction(QStringLiteral("gravar"), {[this](ui::Trigger) { btnGravarClick(true); }, btnGravar, Qt::Key_F10,
                                             false, true});
    // Enter on the bill number lists the bill; on an empty number it moves to the discount.
    for (const int tecla : {int(Qt::Key_Return), int(Qt::Key_Enter)})
        declareAction(QStringLiteral("incluir%1").arg(tecla),
                      {[this](ui::Trigger) { numeroDigitado(); }, nullptr, tecla, false, false, edtnumero_conhecimento});
    declareAction(QStringLiteral("excluir"), {[this](ui::Trigger) { excluirConhecimento(); }, nullptr, Qt::Key_Delete,
                                              true, false, dbconhecimento});
    declareAction(QStringLiteral("limpar"), {[this](ui::Trigger) { btnLimparClick(); }, btnLimpar, Qt::Key_F5});
    declareAction(QStringLiteral("pesquisar_transportadora"),
                  {[this](ui::Trigger) { pesquisarTransportadora(); }, btnconsulta_transportadora, Qt::Key_F4, false,
                   false, edtcnpj_cpf});
    declareAction(QStringLiteral("cadastro_fornecedor"),
                  {[this](ui::Trigger) { abrirCadastroFornecedor(); }, nullptr, Qt::Key_F3, false, false, edtcnpj_cpf});
    declareAction(QStringLiteral("historico_cliente"),
                  {[this](ui::Trigger) { abrirHistoricoCliente(); }, nullptr, Qt::Key_F2});
    resize(900, 600);
}

void Tfrmmov_conhecimento_frete_conferencia::screenShown()
{
    AbrirParametrosEmpresa();
    btnLimparClick();
}

bool Tfrmmov_conhecimento_frete_conferencia::eventFilter(QObject* objeto, QEvent* evento)
{
    if (evento->type() == QEvent::FocusIn) {
        if (auto* e = qobject_cast<QLineEdit*>(objeto)) {
            if (e == edtemissao && !lerData(edtemissao).isValid())
                edtemissao->setText(HojeEstacao().toString(QStringLiteral("dd/MM/yyyy")));
            e->selectAll();
        }
    }
    return ui::Screen::eventFilter(objeto, evento);
}

void Tfrmmov_conhecimento_frete_conferencia::numeroDigitado()
{
    const QString texto = edtnumero_conhecimento->text().trimmed();
    if (texto.isEmpty()) {
        edtdesconto->setFocus();
        return;
    }
    // The header must be valid before bills are listed.
    if (!btnGravarClick(false))
        return;
    if (incluirConhecimento((QStringLiteral("0") + texto).toInt()))
        edtnumero_conhecimento->clear();
    edtnumero_conhecimento->setFocus();
    edtnumero_conhecimento->selectAll();
}

bool Tfrmmov_conhecimento_frete_conferencia::sairTransportadora(bool saindoParaSairOuLimpar)
{
    const SaidaCnpjCpf s = SairCnpjCpf(edtcnpj_cpf->text(), saindoParaSairOuLimpar);
    if (s.texto)
        edtcnpj_cpf->setText(*s.texto);
    if (s.acao != AcaoSaidaCnpjCpf::Seguir) {
        MensagemAtencao(s.mensagem);
        if (s.acao == AcaoSaidaCnpjCpf::Esvaziar)
            edtcnpj_cpf->clear();
        edtcnpj_cpf->setFocus();
        edtcnpj_cpf->selectAll();
        return false;
    }
    transportadora_ = 0;
    edtnome->clear();
    if (edtcnpj_cpf->text().trimmed().isEmpty())
        return true;
    const auto parte = transportadoraDoCampo();
    if (parte) {
        EsquecerCodigoRecusado(edtcnpj_cpf);
        transportadora_ = parte->codigo;
        edtnome->setText(parte->nome);
        return true;
    }
    // No supplier has it: refused where it was typed, kept to be mended or
    // registered (F3); going to "&Limpar" or "&Sair" the typing goes with them.
    if (saindoParaSairOuLimpar)
        return true;
    RecusarCodigoNoCampo(edtcnpj_cpf, QStringLiteral("CNPJ/CPF ") + edtcnpj_cpf->text().trimmed() +
                                          QStringLiteral(" da Transportadora não Cadastrado. Verifique...\r\n") +
                                          DicaF3Cadastro);
    return false;
}

void Tfrmmov_conhecimento_frete_conferencia::pesquisarTransportadora()
{
    PedidoPesquisa p;
    p.modo = QStringLiteral("n");
    p.texto = edtnome->text();
    p.indiceNome = QStringLiteral("IDXNOME_FORNECEDOR");
    p.indiceAlternativo = QStringLiteral("IDXFANTASIA_FORNECEDOR");
    RespostaPesquisa r = PesquisarDaTela(windowTitle(), p, QStringLiteral("Tfrmcons_fornecedor"));
    IndicePesquisaNome.clear();
    IndicePesquisaAlternativo.clear();
    if (!r.escolheu())
        return;
    // The supplier chosen is shown by its CNPJ/CPF, and stays the one chosen.
    db::Transaction tr(dm->Interbase);
    db::Query q(tr, QStringLiteral("SELECT CNPJ_CPF, NOME FROM FORNECEDOR WHERE EMPRESA = :EMPRESA AND CADASTRO = :C"));
    q.setInt("EMPRESA", EmpresaAtual);
    q.setInt("C", r.codigo);
    q.open();
    const QString cnpjCpf = q.isEmpty() || q.field(0).isNull() ? QString() : q.field(0).asString().trimmed();
    const QString nome = q.isEmpty() ? QString() : q.field(1).asString().trimmed();
    tr.commit();
    if (cnpjCpf.isEmpty())
        return;
    escolhida_ = std::pair{cnpjCpf, ParteCnpjCpf{r.codigo, nome}};
    edtcnpj_cpf->setText(cnpjCpf);
    sairTransportadora();
    edtcnpj_cpf->setFocus();
}

std::optional<ParteCnpjCpf> Tfrmmov_conhecimento_frete_conferencia::transportadoraDoCampo()
{
    const QString texto = edtcnpj_cpf->text().trimmed();
    if (texto.isEmpty())
        return std::nullopt;
    if (escolhida_ && escolhida_->first == texto)
        return escolhida_->second;
    db::Transaction tr(dm->Interbase);
    auto parte = BuscarCnpjCpf(tr, QStringLiteral("FORNECEDOR"), EmpresaAtual, texto);
    tr.commit();
    return parte;
}

void Tfrmmov_conhecimento_frete_conferencia::abrirCadastroFornecedor()
{
    {
        RestaurarTelaAtiva restaurar{windowTitle()};
        AbrirFormulario(QStringLiteral("Tfrmcad_fornecedor"), nullptr, true);
    }
    TelaAtual = CodigoTelaSistema(QStringLiteral("frmmov_conhecimento_frete_conferencia"));
}

void Tfrmmov_conhecimento_frete_conferencia::abrirHistoricoCliente()
{
    RestaurarTelaAtiva restaurar{windowTitle()};
    AbrirFormulario(QStringLiteral("Tfrmcons_historico_cliente"), nullptr, true);
}

bool Tfrmmov_conhecimento_frete_conferencia::incluirConhecimento(int numero)
{
    const QString cnpj = edtcnpj_cpf->text();
    const auto ler = [numero, &cnpj](int entrada) {
        db::Transaction tr(dm->Interbase, db::readCommittedNoWait());
        const conferencia_frete::ConhecimentoLido lido = conferencia_frete::LerConhecimentoFrete(tr, numero, cnpj, entrada);
        tr.commit();
        return lido;
    };
    conferencia_frete::ConhecimentoLido lido = ler(0);
    // Several bills of that number under the carrier's CNPJ/CPF (other series
    // or models): the entries lookup lists those only, and the one chosen is read.
    if (!lido.encontrado && !lido.entradas.isEmpty()) {
        PedidoPesquisa p;
        p.modo = QStringLiteral("s");
        p.filtro.condicoes = {{QStringLiteral("N.NOTA"), QStringLiteral("="), numero},
                              {QStringLiteral("N.CNPJ_CPF_FORNECEDOR"), QStringLiteral("="), cnpj}};
        const RespostaPesquisa r = PesquisarDaTela(windowTitle(), p, QStringLiteral("Tfrmcons_nota_fiscal_compra"));
        if (!r.escolheu() || r.codigo <= 0)
            return false;
        lido = ler(r.codigo);
    }
    if (!lido.encontrado) {
        MensagemAtencao(lido.mensagem);
        return false;
    }
    for (const auto& l : linhas_)
        if (l.entrada == lido.linha.entrada) {
            MensagemAtencao(QStringLiteral("O Nº Conhecimento Frete %1 já foi informado. Verifique...").arg(numero));
            return false;
        }
    linhas_ << lido.linha;
    lidos_ << lido;
    preencherLista();
    return true;
}

void Tfrmmov_conhecimento_frete_conferencia::excluirConhecimento()
{
    const int linha = dbconhecimento->currentIndex().row();
    if (linha < 0 || linha >= linhas_.size())
        return;
    if (!Confirmar(QStringLiteral("Confirma a exclusão do Item da Conferência de Conhecimento de Frete ?")))
        return;
    linhas_.removeAt(linha);
    lidos_.removeAt(linha);
    preencherLista();
    dbconhecimento->setFocus();
}

void Tfrmmov_conhecimento_frete_conferencia::preencherLista()
{
    tbtemp.emptyTable();
    for (const auto& l : lidos_)
        tbtemp.appendRecord({l.linha.numero, l.linha.cnpjCpf, l.emissao, l.aliquotaIcms, l.baseIcms, l.valorIcms,
                             l.linha.valorFrete});
    if (!lidos_.isEmpty())
        dbconhecimento->selectRow(lidos_.size() - 1);
    recalcular();
}

void Tfrmmov_conhecimento_frete_conferencia::recalcular()
{
    // What was refused when typed shows no net value.
    bool ok = false;
    const double desconto = os::parseNumber(QStringLiteral("0") + edtdesconto->text().trimmed(), &ok);
    edttotal->setText(linhas_.isEmpty() ? QString() : os::formatNumber(conferencia_frete::TotalConferencia(linhas_), 2, false));
    const QString liquido = conferencia_frete::LiquidoConferencia(linhas_, desconto);
    edtliquido->setText(liquido.isEmpty() || !ok ? QString() : os::formatNumber(liquido.toDouble(), 2, false));
}

bool Tfrmmov_conhecimento_frete_conferencia::btnGravarClick(bool porGravar)
{
    if (!SemCodigoRecusado(*this))
        return false;
    const auto focar = [](QLineEdit* e) {
        e->setFocus();
        e->selectAll();
        return false;
    };
    const std::optional<ParteCnpjCpf> parte = transportadoraDoCampo();
    if (!parte) {
        MensagemAtencao(QStringLiteral("CNPJ/CPF da Transportadora não Informado ou Inexistente. Verifique..."));
        return focar(edtcnpj_cpf);
    }
    transportadora_ = parte->codigo;
    const QDate emissao = lerData(edtemissao), vencimento = lerData(edtvencimento);
    if (!emissao.isValid()) {
        MensagemAtencao(QStringLiteral("Data de Emissão não Informado ou Inválido. Verifique..."));
        return focar(edtemissao);
    }
    if (!vencimento.isValid()) {
        MensagemAtencao(QStringLiteral("Data de Vencimento não Informado ou Inválido. Verifique..."));
        return focar(edtvencimento);
    }
    if (CampoTextoObrigatorio(edtdocumento->text(), QStringLiteral("Nº Documento")))
        return focar(edtdocumento);
    if (!porGravar)
        return true;
    // A bill number typed and not entered is listed as Enter lists it; one
    // refused stops the save with the focus on it.
    if (const QString numero = edtnumero_conhecimento->text().trimmed(); !numero.isEmpty()) {
        if (!incluirConhecimento((QStringLiteral("0") + numero).toInt()))
            return focar(edtnumero_conhecimento);
        edtnumero_conhecimento->clear();
    }
    recalcular();
    const std::optional<double> lido = NumeroNaoNegativo(edtdesconto->text(), QStringLiteral("Valor Desconto"));
    if (!lido)
        return focar(edtdesconto);
    const double desconto = *lido;
    if (linhas_.isEmpty()) {
        MensagemAtencao(QStringLiteral("Nenhum Conhecimento de Frete informado. Verifique..."));
        return focar(edtnumero_conhecimento);
    }
    if (desconto >= conferencia_frete::TotalConferencia(linhas_)) {
        MensagemAtencao(
            QStringLiteral("O Valor do Desconto encontra-se Maior que o Valor Total dos Conhecimentos. Verifique..."));
        return focar(edtdesconto);
    }
    db::Transaction tr(dm->Interbase, db::readCommittedNoWait());
    try {
        conferencia_frete::GravarConferenciaFrete(
            tr, {transportadora_, emissao, vencimento, edtdocumento->text().trimmed(), desconto}, linhas_);
        tr.commit();
    } catch (const ErroPagar& e) {
        tr.rollback();
        MensagemAtencao(e.mensagem());
        return false;
    } catch (const std::exception& e) {
        tr.rollback();
        TraduzirErroBanco(e);
        return false;
    }
    btnLimparClick();
    return true;
}

void Tfrmmov_conhecimento_frete_conferencia::btnLimparClick()
{
    linhas_.clear();
    lidos_.clear();
    tbtemp.emptyTable();
    transportadora_ = 0;
    escolhida_.reset();
    for (QLineEdit* e : {edtcnpj_cpf, edtnome, edtemissao, edtvencimento, edtdocumento, edtnumero_conhecimento,
                         edtdesconto, edttotal, edtliquido})
        e->clear();
    edtcnpj_cpf->setFocus();
}
