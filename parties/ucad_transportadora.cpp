#include "parties/ucad_transportadora.h"

#include "frames/formularios.h"
#include "parties/cnpj_cpf.h"
#include "parties/endereco.h"
#include "parties/estados.h"
#include "parties/pesquisa_transportadora.h"
#include "parties/placa_veiculo.h"
#include "parties/ucad_fornecedor.h"
#include "parties/vinculo_fornecedor.h"
#include "printing/uimprimir_dos_cliente.h"
#include "services/funcoes_texto.h"
#include "services/globais.h"
#include "services/mensagem_programas.h"
#include "services/mensagens.h"
#include "services/parsis.h"
#include "services/udm.h"
#include "platform/db/query.h"
#include "platform/ui/dialogs.h"

#include <QApplication>
#include <QFormLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

DeclaracaoCadastro declaracaoTransportadora()
{
    DeclaracaoCadastro d;
    d.tabela = QStringLiteral("TRANSPORTADORA");
    d.descricao = QStringLiteral("NOME");
    d.classeConsulta = QStringLiteral("Tfrmcons_transportadora");
    d.indiceNome = QStringLiteral("IDXNOME_TRANSPORTADORA");
    d.indiceAlternativo = QStringLiteral("IDXFANTASIA_TRANSPORTADORA");
    d.commitRetaining = true;
    // Entering a driver or vehicle grid saves the carrier and keeps it on screen.
    d.novoRegistroSomentePeloBotao = true;
    return d;
}

const QString mensagemReferenciada =
    QStringLiteral("O registro esta referenciado nas movimentações que utilizam o mesmo. Favor Inativar o registro.");

bool semTextoTransportadora(const db::Field& f)
{
    return f.isNull() || f.asString().trimmed().isEmpty();
}

// Number columns and joined names are never typed: the grid's cursor passes
// over them, in the direction it was moving.
void pularColunasLeitura(GradeDetalhe* grade, const QStringList& campos)
{
    QObject::connect(grade->selectionModel(), &QItemSelectionModel::currentChanged, grade,
                     [grade, campos](const QModelIndex& atual, const QModelIndex& anterior) {
                         ui::DataTableModel* m = grade->modelo;
                         if (!atual.isValid() || !campos.contains(m->column(atual.column()).field))
                             return;
                         const int passo = anterior.isValid() && anterior.row() == atual.row() &&
                                                   anterior.column() > atual.column()
                                               ? -1
                                               : 1;
                         for (int sentido : {passo, -passo})
                             for (int c = atual.column() + sentido; c >= 0 && c < m->columnCount(); c += sentido)
                                 if (!campos.contains(m->column(c).field)) {
                                     grade->setCurrentIndex(m->index(atual.row(), c));
                                     return;
                                 }
                     });
}

void caixaEstados(ui::DataComboBox* caixa, const QString& nome, ui::DataSource* fonte, const QString& coluna)
{
    caixa->setObjectName(nome);
    caixa->setTextItems(SiglasEstados());
    caixa->bind(fonte, coluna);
    caixa->setMaximumWidth(70);
}

} // namespace

Tfrmcad_transportadora::Tfrmcad_transportadora(QWidget* parent)
    : TfrmCadastroFiscal(QStringLiteral("frmcad_transportadora"), QStringLiteral("Cadastro das Transportadoras..."),
                         declaracaoTransportadora(), parent)
{
    AbrirParametrosEmpresa();

    AdicionarCamposCnpjCpfIe(*this, edtcnpj_cpf, saidaCnpjCpf, edtie_rg,
                             [this](const QString& numero) { cnpjCpfExistente(numero); });
    edtnome = adicionarTextoPesquisa(QStringLiteral("Razão Social / Nome da Transportadora"), QStringLiteral("NOME"));
    edtnome->setMaximumLength(50);
    edtfantasia = adicionarTextoPesquisa(QStringLiteral("Fantasia / Sobrenome"), QStringLiteral("FANTASIA"));
    edtfantasia->setMaximumLength(20);
    edtendereco = adicionarTexto(QStringLiteral("Endereço"), QStringLiteral("ENDERECO"));
    edtendereco->setMaximumLength(50);
    edtnumero_endereco = adicionarTexto(QStringLiteral("Número"), QStringLiteral("NUMERO_ENDERECO"));
    edtnumero_endereco->setMaximumLength(10);
    edtbairro = adicionarTexto(QStringLiteral("Bairro"), QStringLiteral("BAIRRO"));
    edtbairro->setMaximumLength(40);
    edtfone = adicionarTexto(QStringLiteral("Fone"), QStringLiteral("FONE"));
    edtfax = adicionarTexto(QStringLiteral("Fax"), QStringLiteral("FAX"));
    for (ui::DataLineEdit* fone : {edtfone, edtfax})
        fone->setEditMask(MascaraFone);
    edtcep = AdicionarCampoCep(*this, QStringLiteral("Cep"), QStringLiteral("CEP"), [this](const QString& cep) {
        CopiarCepTexto(*this, cep);
        IndicePesquisaNome = QStringLiteral("IDXNOME_TRANSPORTADORA");
    });
    CepTextoAoSair(*this, edtcep);
    edtcidade = adicionarTexto(QStringLiteral("Cidade"), QStringLiteral("CIDADE"));
    edtcidade->setMaximumLength(50);
    cbestado = new ui::DataComboBox(this);
    caixaEstados(cbestado, QStringLiteral("cbestado"), dsquery, QStringLiteral("ESTADO"));
    adicionarCampo(QStringLiteral("Estado"), cbestado);
    edtcontato = adicionarTexto(QStringLiteral("Contato"), QStringLiteral("CONTATO"));
    edtcontato->setMaximumLength(30);

    CampoReferencia fornecedor;
    fornecedor.cadastro = cadastros::fornecedor();
    fornecedor.coluna = QStringLiteral("FORNECEDOR");
    fornecedor.rotulo = QStringLiteral("Fornecedor");
    edtfornecedor = adicionarReferencia(fornecedor);
    edtfornecedor->descriptionEdit()->setToolTip(QStringLiteral("Razão Social / Nome do Fornecedor"));

    edtplaca = adicionarTexto(QStringLiteral("Placa"), QStringLiteral("PLACA"));
    cbestado_placa = new ui::DataComboBox(this);
    caixaEstados(cbestado_placa, QStringLiteral("cbestado_placa"), dsquery, QStringLiteral("ESTADO_PLACA"));
    adicionarCampo(QStringLiteral("UF Placa"), cbestado_placa);
    edtplaca_reboque = adicionarTexto(QStringLiteral("Placa Reboque"), QStringLiteral("PLACA_REBOQUE"));
    cbestado_placa_reboque = new ui::DataComboBox(this);
    caixaEstados(cbestado_placa_reboque, QStringLiteral("cbestado_placa_reboque"), dsquery,
                 QStringLiteral("ESTADO_PLACA_REBOQUE"));
    adicionarCampo(QStringLiteral("UF Reboque"), cbestado_placa_reboque);
    for (const auto& [campo, coluna] : {std::pair{edtplaca, QStringLiteral("PLACA")},
                                        std::pair{edtplaca_reboque, QStringLiteral("PLACA_REBOQUE")}}) {
        campo->setMaximumWidth(110);
        connect(campo, &ui::DataLineEdit::left, this,
                [this, c = campo, nome = coluna] { sairPlaca(c, nome); });
    }

    // Short fields two to a row, in their order of entry.
    juntarNaLinha(edtcnpj_cpf, edtie_rg);
    juntarNaLinha(edtnumero_endereco, edtbairro);
    juntarNaLinha(edtfone, edtfax);
    juntarNaLinha(edtcidade, cbestado);
    juntarNaLinha(edtplaca, cbestado_placa);
    juntarNaLinha(edtplaca_reboque, cbestado_placa_reboque);

    montarPaginas();
    adicionarInativo();
    ckenviar_comunicado_nfe =
        adicionarMarcador(QStringLiteral("Enviar Comunicado por E-mail quando a NFe estiver Autorizada ou Cancelada"),
                          QStringLiteral("ENVIAR_COMUNICADO_NFE"));
    ckenviar_comunicado_nfe->setObjectName(QStringLiteral("ckenviar_comunicado_nfe"));
    dbtransportadora_veiculo->destinoSaida = cbinativo;
    dbtransportadora_motorista->destinoSaida = dbtransportadora_veiculo;

    padrao(QStringLiteral("ENVIAR_COMUNICADO_NFE"), QStringLiteral("1"));
    for (const char* coluna : {"FANTASIA", "ENDERECO", "BAIRRO", "CEP", "CIDADE", "ESTADO", "FONE", "FAX", "EMAIL",
                               "HOME_PAGE", "CONTATO", "OBSERVACAO"})
        padrao(QString::fromLatin1(coluna), QStringLiteral(" "));

    btnImprimir = adicionarBotao(QStringLiteral("&Imprimir"), QStringLiteral("btnImprimir"), btnExcluir);
    declareAction(QStringLiteral("imprimir"), {[this](ui::Trigger) { imprimir(); }, btnImprimir});

    // Documents of the company that name the carrier keep it.
    for (auto [tabela, coluna] : {std::pair{"CLIENTE", "TRANSPORTADORA"}, std::pair{"CLIENTE", "REDESPACHO"},
                                  std::pair{"PEDIDO_VENDA", "TRANSPORTADORA"}, std::pair{"PEDIDO_COMPRA", "TRANSPORTADORA"},
                                  std::pair{"NOTA", "TRANSPORTADORA"}, std::pair{"ENTRADA", "TRANSPORTADORA"}})
        recusarExclusaoSeReferenciado(QString::fromLatin1(tabela), QString::fromLatin1(coluna), mensagemReferenciada);

    montar();
    reabrirGrades();
}

void Tfrmcad_transportadora::montarPaginas()
{
    pc = AdicionarPaginas(*this);
    adicionarEm(NovaPaginaFormulario(pc, QStringLiteral(" Informações Extras ")));
    edtrntc = adicionarTexto(QStringLiteral("RNTC"), QStringLiteral("RNTC"), ui::CharCase::Lower);
    edtrntc->setMaximumLength(50);
    edtrntrc = adicionarTexto(QStringLiteral("RNTRC"), QStringLiteral("RNTRC"), ui::CharCase::Lower);
    edtrntrc->setMaximumLength(12);
    edtemail = adicionarTexto(QStringLiteral("Email"), QStringLiteral("EMAIL"), ui::CharCase::Lower);
    edtemail_nfe = adicionarTexto(QStringLiteral("Email da NFe"), QStringLiteral("EMAIL_NFE"), ui::CharCase::Lower);
    edthome_page = adicionarTexto(QStringLiteral("Home Page"), QStringLiteral("HOME_PAGE"), ui::CharCase::Lower);
    for (ui::DataLineEdit* e : {edtemail, edtemail_nfe, edthome_page})
        e->setMaximumLength(60);
    mmobservacao = adicionarMemoMaiusculo(QStringLiteral("Observações"), QStringLiteral("OBSERVACAO"), {true, false});
    // Three lines: the window keeps its whole height on a 768-pixel display.
    mmobservacao->setMaximumHeight(56);
    adicionarEm(nullptr);
    // Two Enter keys in a row leave the remark for the drivers.
    for (int tecla : {int(Qt::Key_Return), int(Qt::Key_Enter)})
        keys().addAction({tecla, Qt::NoModifier, [this] { enterObservacao(); }, false, mmobservacao});
    mmobservacao->installEventFilter(this);

    auto* motoristas = new QWidget(pc);
    montarMotoristas(motoristas);
    pc->addTab(motoristas, QStringLiteral(" Motoristas "));
    auto* placas = new QWidget(pc);
    montarVeiculos(placas);
    pc->addTab(placas, QStringLiteral(" Placas "));
}

void Tfrmcad_transportadora::enterObservacao()
{
    if (entersObservacao_ == 0) {
        ++entersObservacao_;
        mmobservacao->insertPlainText(QStringLiteral("\n"));
        return;
    }
    entersObservacao_ = 0;
    pc->setCurrentIndex(1);
    dbtransportadora_motorista->setFocus(Qt::TabFocusReason);
}

bool Tfrmcad_transportadora::eventFilter(QObject* objeto, QEvent* evento)
{
    // Any other key, or entering the memo again, starts the count afresh.
    if (objeto == mmobservacao && (evento->type() == QEvent::KeyPress || evento->type() == QEvent::FocusIn))
        entersObservacao_ = 0;
    return TfrmCadastroFiscal::eventFilter(objeto, evento);
}

// ---- Drivers ----------------------------------------------------------------------------

void Tfrmcad_transportadora::montarMotoristas(QWidget* pagina)
{
    auto* layout = new QVBoxLayout(pagina);
    dbtransportadora_motorista = new GradeDetalhe(*trquery1, pagina);
    GradeDetalhe* g = dbtransportadora_motorista;
    g->setObjectName(QStringLiteral("dbtransportadora_motorista"));
    g->perguntaExclusao = QStringLiteral("Confirma a exclusão permanente do Motorista da Transportadora ?");
    layout->addWidget(g);
    auto& dados = g->dados;
    dados.setSelectSql(QStringLiteral("SELECT EMPRESA, CADASTRO, SEQ, NOME, CNPJ_CPF FROM IT_TRANSPORTADORA_MOTORISTA "
                                      "WHERE EMPRESA = :EMPRESA AND CADASTRO = :CADASTRO ORDER BY EMPRESA, CADASTRO, SEQ"));
    dados.setInsertSql(QStringLiteral("INSERT INTO IT_TRANSPORTADORA_MOTORISTA (EMPRESA, CADASTRO, SEQ, NOME, CNPJ_CPF) "
                                      "VALUES (:EMPRESA, :CADASTRO, :SEQ, :NOME, :CNPJ_CPF)"));
    dados.setModifySql(QStringLiteral("UPDATE IT_TRANSPORTADORA_MOTORISTA SET NOME = :NOME, CNPJ_CPF = :CNPJ_CPF "
                                      "WHERE EMPRESA = :OLD_EMPRESA AND CADASTRO = :OLD_CADASTRO AND SEQ = :OLD_SEQ"));
    dados.setDeleteSql(QStringLiteral("DELETE FROM IT_TRANSPORTADORA_MOTORISTA "
                                      "WHERE EMPRESA = :OLD_EMPRESA AND CADASTRO = :OLD_CADASTRO AND SEQ = :OLD_SEQ"));
    dados.onNewRecord = [this](db::RecordSet& r) {
        r.field(QStringLiteral("EMPRESA")).setInt(EmpresaAtual);
        r.field(QStringLiteral("CADASTRO")).setInt(query1->field(QStringLiteral("CADASTRO")).asInt());
    };
    g->numerarAoGravar(QStringLiteral("SEQ"), [this] {
        return proximoNumero(QStringLiteral("IT_TRANSPORTADORA_MOTORISTA"), QStringLiteral("SEQ"),
                             dbtransportadora_motorista->dados.field(QStringLiteral("CADASTRO")).asInt());
    });
    dados.setTextSetter(QStringLiteral("NOME"), [](db::Field, const QString& texto) -> QVariant {
        const QString t = texto.toUpper();
        return t.trimmed().isEmpty() ? QVariant() : QVariant(t);
    });
    dados.setTextSetter(QStringLiteral("CNPJ_CPF"),
                        [this](db::Field, const QString& texto) { return cnpjCpfMotorista(texto); });
    g->linhaIntocada = [](const db::RecordSet& r) {
        return semTextoTransportadora(r.field(QStringLiteral("NOME"))) &&
               semTextoTransportadora(r.field(QStringLiteral("CNPJ_CPF")));
    };
    // A driver is stored with his name and a valid CPF/CNPJ; otherwise the row
    // waits to be completed.
    dados.beforePost = [](db::RecordSet& r) {
        if (semTextoTransportadora(r.field(QStringLiteral("NOME")))) {
            CampoTextoObrigatorio(QString(), QStringLiteral("Nome do Motorista"));
            throw ui::SilentAbort();
        }
        const VerificacaoCnpjCpf v = VerificarCnpjCpf(r.field("CNPJ_CPF").asString());
        if ((v.tipo != TipoCnpjCpf::Cpf && v.tipo != TipoCnpjCpf::Cnpj) || !v.valido) {
            CampoTextoObrigatorio(QString(), QStringLiteral("C.P.F. do Motorista"));
            throw ui::SilentAbort();
        }
    };
    g->aoEntrar = [this] { return entrarGrade(); };
    g->definirColunas({
        {QStringLiteral("SEQ"), QStringLiteral("Motorista"), 60, Qt::AlignCenter, {}, {}, {}, true},
        {QStringLiteral("NOME"), QStringLiteral("Razão Social / Nome do Motorista"), 423, {}, {}, {}, {}, false,
         ui::CharCase::Upper},
        {QStringLiteral("CNPJ_CPF"), QStringLiteral("C.P.F."), 200},
    });
    pularColunasLeitura(g, {QStringLiteral("SEQ")});
    // Enter on the number of a new row without a name goes on to the vehicles.
    g->colunaSaida = QStringLiteral("CNPJ_CPF");
    g->saiNoEnter = [this] {
        auto& d = dbtransportadora_motorista->dados;
        const bool sai = d.state() == db::DatasetState::Insert && semTextoTransportadora(d.field(QStringLiteral("NOME")));
        if (sai)
            pc->setCurrentIndex(2); // the page first: a hidden grid takes no focus
        return sai;
    };
    g->colunaSubida = QStringLiteral("NOME");
    g->destinoSubida = cbestado_placa_reboque;
    g->definirTeclas(keys());
}

QVariant Tfrmcad_transportadora::cnpjCpfMotorista(const QString& texto)
{
    QWidget* foco = QApplication::focusWidget();
    const bool saindo = foco && (foco == btnSair || foco == btnlimpar);
    const VerificacaoCnpjCpf v = VerificarCnpjCpf(texto);
    if (v.tipo == TipoCnpjCpf::Vazio)
        return {};
    if (!v.valido || (v.tipo != TipoCnpjCpf::Cpf && v.tipo != TipoCnpjCpf::Cnpj)) {
        if (!saindo)
            MensagemAtencao(v.mensagem);
        return {};
    }
    // The same driver with another carrier of the company: a warning only.
    db::Query q(*trquery1, QStringLiteral("SELECT FIRST 1 I.CADASTRO, T.NOME FROM IT_TRANSPORTADORA_MOTORISTA I "
                                          "LEFT JOIN TRANSPORTADORA T ON T.EMPRESA = I.EMPRESA AND T.CADASTRO = I.CADASTRO "
                                          "WHERE I.EMPRESA = :EMPRESA AND I.CNPJ_CPF = :CNPJ_CPF AND I.CADASTRO <> :CADASTRO "
                                          "ORDER BY I.CADASTRO"));
    q.setInt(QStringLiteral("EMPRESA"), EmpresaAtual);
    q.setString(QStringLiteral("CNPJ_CPF"), v.formatado);
    q.setInt(QStringLiteral("CADASTRO"), query1->field(QStringLiteral("CADASTRO")).asInt());
    q.open();
    if (!q.isEmpty())
        MensagemAtencao(QStringLiteral("O motorista selecionado já se encontra cadastrado") + ObterQuebraLinha() +
                        QStringLiteral("na transportadora ") + q.field(1).asString().trimmed() + QStringLiteral(" (") +
                        QString::number(q.field(0).asInt()) + QStringLiteral(")."));
    return v.formatado;
}

// ---- Vehicles ---------------------------------------------------------------------------

void Tfrmcad_transportadora::montarVeiculos(QWidget* pagina)
{
    auto* layout = new QVBoxLayout(pagina);
    dbtransportadora_veiculo = new GradeDetalhe(*trquery1, pagina);
    GradeDetalhe* g = dbtransportadora_veiculo;
    g->setObjectName(QStringLiteral("dbtransportadora_veiculo"));
    g->perguntaExclusao = QStringLiteral("Confirma a exclusão permanente da Placa do Veículo da Transportadora ?");
    layout->addWidget(g);
    auto& dados = g->dados;
    dados.setSelectSql(QStringLiteral(
        "SELECT V.EMPRESA, V.CADASTRO, V.CODIGO_INTERNO, V.TIPO, V.PLACA, V.ESTADO_PLACA, V.MOTORISTA, "
        "M.NOME AS NOME_MOTORISTA, V.TARA, V.CAPACIDADE_KG, V.CAPACIDADE_M3 FROM IT_TRANSPORTADORA_VEICULO V "
        "LEFT JOIN IT_TRANSPORTADORA_MOTORISTA M ON M.EMPRESA = V.EMPRESA AND M.CADASTRO = V.CADASTRO "
        "AND M.SEQ = V.MOTORISTA WHERE V.EMPRESA = :EMPRESA AND V.CADASTRO = :CADASTRO "
        "ORDER BY V.EMPRESA, V.CADASTRO, V.CODIGO_INTERNO"));
    dados.setInsertSql(QStringLiteral(
        "INSERT INTO IT_TRANSPORTADORA_VEICULO (EMPRESA, CADASTRO, CODIGO_INTERNO, TIPO, PLACA, ESTADO_PLACA, "
        "MOTORISTA, TARA, CAPACIDADE_KG, CAPACIDADE_M3) VALUES (:EMPRESA, :CADASTRO, :CODIGO_INTERNO, :TIPO, :PLACA, "
        ":ESTADO_PLACA, :MOTORISTA, :TARA, :CAPACIDADE_KG, :CAPACIDADE_M3)"));
    dados.setModifySql(QStringLiteral(
        "UPDATE IT_TRANSPORTADORA_VEICULO SET TIPO = :TIPO, PLACA = :PLACA, ESTADO_PLACA = :ESTADO_PLACA, "
        "MOTORISTA = :MOTORISTA, TARA = :TARA, CAPACIDADE_KG = :CAPACIDADE_KG, CAPACIDADE_M3 = :CAPACIDADE_M3 "
        "WHERE EMPRESA = :OLD_EMPRESA AND CADASTRO = :OLD_CADASTRO AND CODIGO_INTERNO = :OLD_CODIGO_INTERNO"));
    dados.setDeleteSql(QStringLiteral("DELETE FROM IT_TRANSPORTADORA_VEICULO WHERE EMPRESA = :OLD_EMPRESA "
                                      "AND CADASTRO = :OLD_CADASTRO AND CODIGO_INTERNO = :OLD_CODIGO_INTERNO"));
    dados.onNewRecord = [this](db::RecordSet& r) {
        r.field(QStringLiteral("EMPRESA")).setInt(EmpresaAtual);
        r.field(QStringLiteral("CADASTRO")).setInt(query1->field(QStringLiteral("CADASTRO")).asInt());
    };
    g->numerarAoGravar(QStringLiteral("CODIGO_INTERNO"), [this] {
        return proximoNumero(QStringLiteral("IT_TRANSPORTADORA_VEICULO"), QStringLiteral("CODIGO_INTERNO"),
                             dbtransportadora_veiculo->dados.field(QStringLiteral("CADASTRO")).asInt());
    });
    dados.setTextSetter(QStringLiteral("TIPO"), [](db::Field, const QString& texto) -> QVariant {
        const QString tipo = NormalizarTipoVeiculo(texto);
        return db::textOrNull(tipo);
    });
    dados.setTextSetter(QStringLiteral("PLACA"), [](db::Field, const QString& texto) { return PlacaDigitadaNaCelula(texto); });
    dados.setTextSetter(QStringLiteral("ESTADO_PLACA"), [](db::Field f, const QString& texto) -> QVariant {
        const std::optional<EstadoIbge> estado = EstadoPorSigla(texto);
        return estado ? QVariant(QString::fromLatin1(estado->sigla)) : f.value();
    });
    dados.setTextSetter(QStringLiteral("MOTORISTA"),
                        [this](db::Field, const QString& texto) { return motoristaDigitado(texto); });
    g->linhaIntocada = [](const db::RecordSet& r) {
        for (const char* coluna : {"TIPO", "PLACA", "ESTADO_PLACA", "MOTORISTA", "TARA", "CAPACIDADE_KG", "CAPACIDADE_M3"})
            if (!semTextoTransportadora(r.field(QString::fromLatin1(coluna))))
                return false;
        return true;
    };
    dados.beforePost = [this](db::RecordSet& r) {
        if (semTextoTransportadora(r.field(QStringLiteral("TIPO")))) {
            CampoTextoObrigatorio(QString(), QStringLiteral("Tipo do Veículo"));
            throw ui::SilentAbort();
        }
        const QString placa = r.field("PLACA").asString();
        if (!NormalizarPlaca(placa)) {
            MensagemAtencao(MensagemPlacaInvalida, true);
        }
        recusarPlacaRepetida(r, false);
    };
    // Looked for again where the row is stored, under the carrier's lock:
    // another station may have stored the same plate since.
    dados.antesEscrever = [this](bool, const DadosGradeDetalhe::ValorLinha&) {
        recusarPlacaRepetida(dbtransportadora_veiculo->dados, true);
    };
    g->aoEntrar = [this] { return entrarGrade(); };
    const QString capacidade = QStringLiteral(",0.00");
    ui::ColumnSpec tipo{QStringLiteral("TIPO"), QStringLiteral("Tipo"), 65};
    tipo.pickList = {TipoVeiculoTracao, TipoVeiculoReboque};
    ui::ColumnSpec estado{QStringLiteral("ESTADO_PLACA"), QStringLiteral("UF Placa"), 50};
    estado.pickList = SiglasEstados();
    estado.charCase = ui::CharCase::Upper;
    g->definirColunas({
        {QStringLiteral("CODIGO_INTERNO"), QStringLiteral("Cadastro"), 55, Qt::AlignCenter, {}, {}, {}, true},
        tipo,
        {QStringLiteral("PLACA"), QStringLiteral("Placa"), 70, {}, {}, {}, {}, false, ui::CharCase::Upper},
        estado,
        {QStringLiteral("MOTORISTA"), QStringLiteral("Motorista"), 64},
        {QStringLiteral("NOME_MOTORISTA"), QStringLiteral("Nome do Motorista"), 188, {}, {}, {}, {}, true},
        {QStringLiteral("TARA"), QStringLiteral("Tara"), 70},
        {QStringLiteral("CAPACIDADE_KG"), QStringLiteral("Cap. Kg"), 70, {}, capacidade, QStringLiteral("0.00")},
        {QStringLiteral("CAPACIDADE_M3"), QStringLiteral("Cap. M³"), 70, {}, capacidade, QStringLiteral("0.00")},
    });
    g->colunaCodigo(QStringLiteral("MOTORISTA"), [this] {
        return pesquisarMotorista(dbtransportadora_veiculo->modelo->currentRow());
    });
    g->colunaDecimal(QStringLiteral("CAPACIDADE_KG"));
    g->colunaDecimal(QStringLiteral("CAPACIDADE_M3"));
    pularColunasLeitura(g, {QStringLiteral("CODIGO_INTERNO"), QStringLiteral("NOME_MOTORISTA")});
    g->colunasPuladas = {QStringLiteral("NOME_MOTORISTA")};
    // Enter on the plate of a new row without a type leaves for "Inativo".
    g->colunaSaida = QStringLiteral("PLACA");
    g->saiNoEnter = [this] {
        auto& d = dbtransportadora_veiculo->dados;
        return d.state() == db::DatasetState::Insert && semTextoTransportadora(d.field(QStringLiteral("TIPO")));
    };
    g->colunaSubida = QStringLiteral("TIPO");
    g->destinoSubida = cbestado_placa_reboque;
    g->definirTeclas(keys());
}

QVariant Tfrmcad_transportadora::motoristaDigitado(const QString& texto)
{
    auto& veiculo = dbtransportadora_veiculo->dados;
    bool ok = false;
    const int seq = (QStringLiteral("0") + texto.trimmed()).toInt(&ok);
    QVariant nome;
    if (ok && seq > 0) {
        db::Query q(*trquery1, QStringLiteral("SELECT NOME FROM IT_TRANSPORTADORA_MOTORISTA "
                                              "WHERE EMPRESA = :EMPRESA AND CADASTRO = :CADASTRO AND SEQ = :SEQ"));
        q.setInt(QStringLiteral("EMPRESA"), EmpresaAtual);
        q.setInt(QStringLiteral("CADASTRO"), veiculo.field(QStringLiteral("CADASTRO")).asInt());
        q.setInt(QStringLiteral("SEQ"), seq);
        q.open();
        if (!q.isEmpty())
            nome = q.field(0).isNull() ? QVariant(QString()) : q.field(0).value();
    }
    veiculo.field(QStringLiteral("NOME_MOTORISTA")).setValue(nome.isValid() ? nome : QVariant());
    return nome.isValid() ? QVariant(seq) : QVariant();
}

QString Tfrmcad_transportadora::pesquisarMotorista(int linha)
{
    auto& veiculo = dbtransportadora_veiculo->dados;
    if (linha < 0 || !veiculo.isActive())
        return {};
    const int transportadora = veiculo.isEditing() || linha >= veiculo.recordCount()
                                   ? veiculo.field(QStringLiteral("CADASTRO")).asInt()
                                   : veiculo.fieldAt(linha, veiculo.fieldIndex(QStringLiteral("CADASTRO"))).asInt();
    RespostaPesquisa resposta;
    {
        RestaurarTelaAtiva restaurar{windowTitle()};
        resposta = PesquisarMotoristaTransportadora(transportadora);
    }
    IndicePesquisaNome.clear();
    return resposta.escolheu() ? QString::number(resposta.codigo) : QString();
}

void Tfrmcad_transportadora::recusarPlacaRepetida(db::RecordSet& veiculo, bool travar)
{
    const QString placa = veiculo.field("PLACA").asString().trimmed();
    if (placa.isEmpty())
        return;
    const db::Field numero = veiculo.field(QStringLiteral("CODIGO_INTERNO"));
    const int transportadora = veiculo.field(QStringLiteral("CADASTRO")).asInt();
    // A new row has no number yet: every stored row is another.
    const std::optional<QString> nome =
        PlacaRepetidaTransportadora(*trquery1, veiculo.field(QStringLiteral("EMPRESA")).asInt(), transportadora, placa,
                                    numero.isNull() ? -1 : numero.asInt(), travar);
    if (!nome)
        return;
    MensagemAtencao(QStringLiteral("Placa já cadastrada na transportadora ") + *nome +
                    QStringLiteral(" ( ") + QString::number(transportadora) + QStringLiteral(" ). Verifique..."));
    // The row stays as typed, the plate ready to be corrected.
    GradeDetalhe* g = dbtransportadora_veiculo;
    for (int c = 0; c < g->modelo->columnCount(); ++c)
        if (g->modelo->column(c).field == QLatin1String("PLACA"))
            QTimer::singleShot(0, g, [g, c] {
                const int linha = g->modelo->currentRow();
                if (linha >= 0)
                    g->setCurrentIndex(g->modelo->index(linha, c));
                g->setFocus(Qt::OtherFocusReason);
            });
    throw ui::SilentAbort();
}

// ---- Both grids -------------------------------------------------------------------------

int Tfrmcad_transportadora::proximoNumero(const QString& tabela, const QString& coluna, int transportadora)
{
    // tabela and coluna are the program's own names.
    db::Query q(*trquery1, QStringLiteral("SELECT MAX(%1) FROM %2 WHERE EMPRESA = :EMPRESA AND CADASTRO = :CADASTRO")
                               .arg(coluna, tabela));
    q.setInt(QStringLiteral("EMPRESA"), EmpresaAtual);
    q.setInt(QStringLiteral("CADASTRO"), transportadora);
    q.open();
    return q.field(0).isNull() ? 1 : q.field(0).asInt() + 1;
}

void Tfrmcad_transportadora::reabrirGrades()
{
    if (!dbtransportadora_motorista || !dbtransportadora_veiculo)
        return;
    for (GradeDetalhe* g : {dbtransportadora_motorista, dbtransportadora_veiculo})
        ReabrirGradeDoRegistro(*this, *g);
}

bool Tfrmcad_transportadora::entrarGrade()
{
    // The carrier read again after this save keeps the grid's page in front.
    const QScopedValueRollback<bool> pelaGrade(gravandoPelaGrade_, true);
    return GravarAntesDaGradeSeAlterado(*this, valoresCarregados_);
}

// ---- Rows, fields and the supplier link --------------------------------------------------

void Tfrmcad_transportadora::prepararTela()
{
    pc->setCurrentIndex(0);
}

void Tfrmcad_transportadora::registroCarregado()
{
    reabrirGrades();
    valoresCarregados_.guardar(*query1);
    if (!gravandoPelaGrade_)
        pc->setCurrentIndex(0);
    if (query1->state() == db::DatasetState::Insert)
        ReiniciarCadastroAutomatico();
}

QString Tfrmcad_transportadora::textoPesquisaPropria() const
{
    return edtfantasia->text();
}

void Tfrmcad_transportadora::sairPlaca(ui::DataLineEdit* campo, const QString& coluna)
{
    if (!query1->isActive() || !query1->isEditing())
        return;
    db::Field f = query1->field(coluna);
    const std::optional<QString> placa = NormalizarPlaca(f.asString());
    if (placa) {
        const QVariant valor = placa->isEmpty() ? QVariant() : QVariant(*placa);
        if (f.value() != valor)
            f.setValue(valor);
        return;
    }
    QWidget* foco = QApplication::focusWidget();
    if (foco == btnSair || foco == btnlimpar)
        return;
    MensagemAtencao(MensagemPlacaInvalida);
    ui::noteRefusedInput();
    QPointer<ui::DataLineEdit> volta(campo);
    QTimer::singleShot(0, campo, [volta] {
        if (!volta)
            return;
        volta->setFocus(Qt::OtherFocusReason);
        volta->selectAll();
    });
}

void Tfrmcad_transportadora::cnpjCpfExistente(const QString& numero)
{
    // Two carriers may share a number only where the company allows it.
    if (ParametroAtivo(QStringLiteral("GRAVA_CNPJ_IGUAL_TRANSPORTADORA")))
        return;
    const std::optional<ParteCnpjCpf> dono = OutraParteComCnpjCpf(*this, QStringLiteral("TRANSPORTADORA"), numero);
    if (!dono)
        return;
    // The carrier that holds it is shown instead, without a word.
    carregar(dono->codigo);
    ModoCadastro = 0;
}

bool Tfrmcad_transportadora::exigir(const QString& coluna, const QString& rotulo, QWidget* campo)
{
    const db::Field f = query1->field(coluna);
    if (!CampoTextoObrigatorio(semTextoTransportadora(f) ? QString() : f.asString(), rotulo))
        return true;
    focar(campo);
    return false;
}

bool Tfrmcad_transportadora::verificarCampos()
{
    dsquery->storeAll();
    if (!exigir(QStringLiteral("NOME"), QStringLiteral("Nome da Transportadora"), edtnome) ||
        !exigir(QStringLiteral("CIDADE"), QStringLiteral("Cidade da Transportadora"), edtcidade) ||
        !exigir(QStringLiteral("ESTADO"), QStringLiteral("Estado da Transportadora"), cbestado))
        return false;
    if (query1->field(QStringLiteral("FORNECEDOR")).isNull()) {
        if (!vincularFornecedor())
            return false;
    } else {
        // A number refused when its field was left is never stored.
        const VerificacaoCnpjCpf numero = VerificarCnpjCpf(query1->field("CNPJ_CPF").asString());
        if (!numero.valido) {
            MensagemAtencao(numero.mensagem);
            focar(edtcnpj_cpf);
            return false;
        }
    }
    if (query1->field(QStringLiteral("FORNECEDOR")).isNull()) {
        CampoTextoObrigatorio(QString(), QStringLiteral("Fornecedor da Transportadora"));
        focar(edtfornecedor->codeEdit());
        return false;
    }
    if (ParametroAtivo(QStringLiteral("UTILIZA_NFE"))) {
        if (!semTextoTransportadora(query1->field(QStringLiteral("PLACA"))) &&
            !exigir(QStringLiteral("ESTADO_PLACA"), QStringLiteral("Estado da Placa"), cbestado_placa))
            return false;
        if (!semTextoTransportadora(query1->field(QStringLiteral("PLACA_REBOQUE"))) &&
            !exigir(QStringLiteral("ESTADO_PLACA_REBOQUE"), QStringLiteral("Estado da Placa do Reboque"),
                    cbestado_placa_reboque))
            return false;
    }
    if (query1->field(QStringLiteral("ENVIAR_COMUNICADO_NFE")).asString() == QLatin1String("2") &&
        !exigir(QStringLiteral("EMAIL_NFE"), QStringLiteral("E-mail da NFe da Transportadora"), edtemail_nfe))
        return false;
    return true;
}

bool Tfrmcad_transportadora::vincularFornecedor()
{
    const CnpjCpfVinculo numero = VerificarCnpjCpfVinculo(query1->field("CNPJ_CPF").asString());
    if (!numero.valido) {
        // What was typed stays, to be corrected.
        MensagemAtencao(numero.mensagem);
        focar(edtcnpj_cpf);
        return false;
    }
    const QString nome = query1->field("NOME").asString().trimmed();
    DadosFornecedorAutomatico dados;
    dados.cnpjCpf = numero.formatado;
    dados.ieRg = query1->field("IE_RG").asString();
    dados.nome = query1->field("NOME").asString();
    dados.fantasia = query1->field("FANTASIA").asString();
    dados.endereco = query1->field("ENDERECO").asString();
    dados.numeroEndereco = query1->field("NUMERO_ENDERECO").asString();
    dados.bairro = query1->field("BAIRRO").asString();
    dados.cep = query1->field("CEP").asString();
    dados.fone = query1->field("FONE").asString();
    dados.email = query1->field("EMAIL").asString();
    {
        LeitorEnderecoBanco leitor(*trquery1);
        const std::optional<CepEndereco> cep = leitor.cep(dados.cep.trimmed());
        dados.cidade = cep ? qMax(0, cep->cidade) : 0;
    }

    struct Fornecedor {
        int codigo = 0;
        DadosVinculoFornecedor dados;
        QString cidade;
    };
    const auto ler = [this, &numero]() -> std::optional<Fornecedor> {
        trquery1->ensureActive();
        db::Query q(*trquery1,
                    QStringLiteral("SELECT F.CADASTRO, F.NOME, F.FANTASIA, F.ENDERECO, F.NUMERO_ENDERECO, F.BAIRRO, "
                                   "F.CEP, F.IE_RG, F.FONE, F.EMAIL, C.NOME AS CIDADE_FORNECEDOR FROM FORNECEDOR F "
                                   "LEFT JOIN CIDADE C ON C.CADASTRO = F.CIDADE WHERE F.EMPRESA = :EMPRESA "
                                   "AND F.CNPJ_CPF = :CNPJ_CPF AND COALESCE(F.INATIVO, '1') = '1' ORDER BY F.CADASTRO"));
        q.setInt(QStringLiteral("EMPRESA"), EmpresaAtual);
        q.setString(QStringLiteral("CNPJ_CPF"), numero.formatado);
        q.open();
        if (q.isEmpty())
            return std::nullopt;
        Fornecedor f;
        f.codigo = q.field(QStringLiteral("CADASTRO")).asInt();
        f.dados = {q.field("NOME").asString(),   q.field("FANTASIA").asString(), q.field("IE_RG").asString(),
                   q.field("ENDERECO").asString(), q.field("NUMERO_ENDERECO").asString(), q.field("BAIRRO").asString(),
                   q.field("CEP").asString(),    q.field("FONE").asString(),     q.field("EMAIL").asString()};
        f.cidade = q.field("CIDADE_FORNECEDOR").asString();
        return f;
    };

    const std::optional<Fornecedor> existente = ler();
    if (!existente) {
        if (Confirmar(PerguntaCadastroFornecedorTransportadora(nome))) {
            RestaurarTelaAtiva restaurar{windowTitle()};
            CadastrarFornecedorAutomatico(CadastroAutomatico::Novo, 0, dados);
        }
    } else {
        const DadosVinculoFornecedor transportadora{dados.nome,           dados.fantasia, dados.ieRg,
                                                    dados.endereco,       dados.numeroEndereco, dados.bairro,
                                                    dados.cep,            dados.fone,     dados.email};
        const QString diferencas = DiferencasFornecedor(transportadora, existente->dados);
        if (!diferencas.isEmpty() && Confirmar(PerguntaAlteracaoFornecedorTransportadora(nome, diferencas))) {
            RestaurarTelaAtiva restaurar{windowTitle()};
            CadastrarFornecedorAutomatico(CadastroAutomatico::Alteracao, existente->codigo, dados);
        }
    }

    const std::optional<Fornecedor> vinculado = ler();
    if (!vinculado)
        return true; // the save stops at the missing supplier
    if (!query1->isEditing())
        query1->edit();
    query1->field(QStringLiteral("FORNECEDOR")).setInt(vinculado->codigo);
    query1->field(QStringLiteral("CNPJ_CPF")).setString(numero.formatado);
    // The carrier takes the data of the supplier it is tied to, whether or not
    // the user updated that supplier just now; its trade name and state are its own.
    const DadosVinculoFornecedor& f = vinculado->dados;
    const auto copiar = [this](const char* coluna, const QString& valor) {
        db::Field campo = query1->field(QString::fromLatin1(coluna));
        if (valor.isEmpty())
            campo.setNull();
        else
            campo.setString(valor);
    };
    copiar("NOME", f.nome);
    copiar("IE_RG", f.ieRg);
    copiar("FONE", f.fone);
    copiar("ENDERECO", f.endereco);
    copiar("NUMERO_ENDERECO", f.numeroEndereco);
    copiar("BAIRRO", f.bairro);
    copiar("CEP", f.cep);
    copiar("EMAIL", f.email);
    // A supplier without a city leaves the carrier's required city in place.
    if (!vinculado->cidade.trimmed().isEmpty())
        copiar("CIDADE", vinculado->cidade);
    edtfornecedor->setDescriptionText(vinculado->dados.nome.trimmed());
    dsquery->reload();
    return true;
}

void Tfrmcad_transportadora::excluirDetalhes(db::Transaction& tr)
{
    // Drivers and vehicles go with their carrier, in the same commit.
    const int transportadora = query1->field(QStringLiteral("CADASTRO")).asInt();
    for (GradeDetalhe* g : {dbtransportadora_motorista, dbtransportadora_veiculo})
        g->cancelar();
    for (const char* tabela : {"IT_TRANSPORTADORA_VEICULO", "IT_TRANSPORTADORA_MOTORISTA"}) {
        db::Query q(tr, QStringLiteral("DELETE FROM %1 WHERE EMPRESA = :EMPRESA AND CADASTRO = :CADASTRO")
                            .arg(QString::fromLatin1(tabela)));
        q.setInt(QStringLiteral("EMPRESA"), EmpresaAtual);
        q.setInt(QStringLiteral("CADASTRO"), transportadora);
        q.execute();
    }
}

void Tfrmcad_transportadora::screenClosing()
{
    for (GradeDetalhe* g : {dbtransportadora_motorista, dbtransportadora_veiculo})
        g->cancelar();
    TfrmCadastroFiscal::screenClosing();
    // A later opening of the supplier screen is no automatic registration.
    ReiniciarCadastroAutomatico();
}

// ---- Printing ---------------------------------------------------------------------------

void Tfrmcad_transportadora::imprimir()
{
    const int codigo = ConfirmarImpressaoFicha(*this);
    if (codigo == 0)
        return;
    NumeroDocumento = codigo;
    RestaurarTelaAtiva restaurar{windowTitle()};
    Tfrmimprimir_dos_cliente impressao(this);
    impressao.btnficha_transportadoraClick();
}
