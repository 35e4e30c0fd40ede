#include "hr/ucad_solicitacao_emprego.h"

#include "frames/cadastros.h"
#include "frames/formularios.h"
#include "hr/cadastro_pessoa_rh.h"
#include "hr/contratacao_solicitacao.h"
#include "hr/listas_rh.h"
#include "hr/ucad_funcionario.h"
#include "parties/endereco.h"
#include "platform/db/query.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/file_dialogs.h"
#include "printing/uimprimir_dos.h"
#include "services/funcoes_texto.h"
#include "services/globais.h"
#include "services/mensagens.h"
#include "services/relogio.h"
#include "services/sistema.h"
#include "services/udm.h"

#include <QBuffer>
#include <QCheckBox>
#include <QCloseEvent>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace solicitacaoemprego {

const QString cpfInvalido = QStringLiteral("C.P.F. inválido. Verifique...");

DeclaracaoCadastro declaracao()
{
    DeclaracaoCadastro d;
    d.tabela = QStringLiteral("SOLICITACAO_EMPREGO");
    d.descricao = QStringLiteral("NOME");
    d.classeConsulta = QStringLiteral("Tfrmcons_solicitacao_emprego");
    d.indiceNome = QStringLiteral("IDXNOME_SOLICITANTE_EMPREGO");
    d.commitRetaining = true;
    d.topicoAjuda = 10;
    // Entering the former jobs or choosing a photo saves the application and
    // keeps it on screen.
    d.novoRegistroSomentePeloBotao = true;
    return d;
}

} // namespace solicitacaoemprego

Tfrmcad_solicitacao_emprego::Tfrmcad_solicitacao_emprego(QWidget* parent)
    : TfrmCadastroFiscal(QStringLiteral("frmcad_solicitacao_emprego"),
                         QStringLiteral("Cadastro da Solicitação de Emprego..."), solicitacaoemprego::declaracao(), parent)
{
    padrao(QStringLiteral("INATIVO"), QStringLiteral("1"));
    montarCampos();
    montarPaginas();
    exigirTexto(edtnome, QStringLiteral("Nome do Solicitante"), QStringLiteral("NOME"));
    exigirTexto(edtcep->codeEdit(), QStringLiteral("Cidade do Solicitante"), QStringLiteral("CEP"));

    btnvisualizar = adicionarBotao(QStringLiteral("Criar Funcionário"), QStringLiteral("btnvisualizar"), btnGravar);
    connect(btnvisualizar, &QPushButton::clicked, this, [this] { criarFuncionario(); });
    btnImprimir = adicionarBotao(QStringLiteral("&Imprimir"), QStringLiteral("btnImprimir"), btnExcluir);
    declareAction(QStringLiteral("imprimir"), {[this](ui::Trigger) { imprimir(); }, btnImprimir});

    montar();
    ReabrirGradeDoRegistro(*this, *dbexperiencia);
}

void Tfrmcad_solicitacao_emprego::definir(const QString& coluna, const QVariant& valor)
{
    if (!query1->isEditing())
        query1->edit();
    query1->field(coluna).setValue(valor);
}

void Tfrmcad_solicitacao_emprego::montarCampos()
{
    adicionarInativo();
    edtcpf = adicionarTexto(QStringLiteral("CPF"), QStringLiteral("CPF"));
    edtcpf->setMaximumLength(15);
    connect(edtcpf, &ui::DataLineEdit::left, this, [this] { sairCpf(); });
    edtnome = adicionarTextoPesquisa(QStringLiteral("Nome do Solicitante"), QStringLiteral("NOME"));
    edtnome->setMaximumLength(50);
    edtdata_cadastro = adicionarTexto(QStringLiteral("Data Cadastro"), QStringLiteral("DATA_CADASTRO"));
    edtdata_cadastro->setFocusPolicy(Qt::ClickFocus);
    DataDeHojeAoEntrar(*this, edtdata_cadastro, QStringLiteral("DATA_CADASTRO"));
    juntarNaLinha(edtnome, edtdata_cadastro);

    edtdata_nascimento = adicionarTexto(QStringLiteral("Data Nascimento"), QStringLiteral("DATA_NASCIMENTO"));
    connect(edtdata_nascimento, &ui::DataLineEdit::left, this, [this] { calcularCampos(); });
    edtidade = new QLineEdit(this);
    edtidade->setObjectName(QStringLiteral("edtidade"));
    edtidade->setReadOnly(true);
    edtidade->setFocusPolicy(Qt::NoFocus);
    edtidade->setMaximumWidth(60);
    adicionarCampo(QStringLiteral("Idade"), edtidade);
    juntarNaLinha(edtdata_nascimento, edtidade);
    auto* anos = new QLabel(QStringLiteral("anos"), this);
    adicionarCampo(QString(), anos);
    juntarNaLinha(edtidade, anos);

    auto* rg = adicionarTexto(QStringLiteral("RG"), QStringLiteral("RG"));
    rg->setMaximumLength(12);
    edtorgao_emissor = adicionarTexto(QStringLiteral("Orgão Emissor"), QStringLiteral("ORGAO_EMISSOR"));
    edtorgao_emissor->setMaximumLength(50);
    connect(edtorgao_emissor, &ui::DataLineEdit::left, this, [this] { sairCpf(); });
    juntarNaLinha(rg, edtorgao_emissor);

    const auto combo = [this](const char* nome, const char* rotulo, const char* coluna, const QStringList& itens) {
        auto* c = new ui::DataComboBox(this);
        c->setObjectName(QString::fromLatin1(nome));
        c->setTextItems(itens);
        c->bind(dsquery, QString::fromLatin1(coluna));
        adicionarCampo(QString::fromUtf8(rotulo), c);
        return c;
    };
    auto* genero = combo("cbgenero", "Gênero", "GENERO", {QString(), QStringLiteral("Feminino"), QStringLiteral("Masculino")});
    auto* naturalidade = adicionarTexto(QStringLiteral("Naturalidade"), QStringLiteral("NATURALIDADE"));
    naturalidade->setMaximumLength(50);
    juntarNaLinha(genero, naturalidade);
    auto* tipo = combo("cbtipo_endereco", "Tipo de Imóvel", "TIPO_ENDERECO", {QStringLiteral("Alugado"), QStringLiteral("Próprio")});
    juntarNaLinha(naturalidade, tipo);

    auto* endereco = adicionarTexto(QStringLiteral("Endereço"), QStringLiteral("ENDERECO"));
    endereco->setMaximumLength(50);
    auto* bairro = adicionarTexto(QStringLiteral("Bairro"), QStringLiteral("BAIRRO"));
    bairro->setMaximumLength(50);
    juntarNaLinha(endereco, bairro);

    edtcep = AdicionarCampoCep(*this, QStringLiteral("Cep"), QStringLiteral("CEP"), [this](const QString& cep) {
        lerCep(cep, true);
        IndicePesquisaNome = QStringLiteral("IDXNOME_SOLICITANTE_EMPREGO");
    });
    connect(edtcep, &ui::DataCodeEdit::left, this, [this] { lerCep(edtcep->codeEdit()->text(), true); });
    edtcidade = new QLineEdit(this);
    edtcidade->setObjectName(QStringLiteral("edtcidade"));
    edtestado = new QLineEdit(this);
    edtestado->setObjectName(QStringLiteral("edtestado"));
    edtestado->setMaximumWidth(40);
    for (QLineEdit* e : {edtcidade, edtestado}) {
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
    }
    adicionarCampo(QStringLiteral("Cidade"), edtcidade);
    adicionarCampo(QStringLiteral("Estado"), edtestado);
    juntarNaLinha(edtcep, edtcidade);
    juntarNaLinha(edtcidade, edtestado);
    auto* referencia = adicionarTexto(QStringLiteral("Referência p/ Localização"), QStringLiteral("REFERENCIA"));
    referencia->setMaximumLength(100);

    const auto fone = [this](const char* rotulo, const char* coluna, const char* coluna2) {
        auto* f = adicionarTexto(QString::fromUtf8(rotulo), QString::fromLatin1(coluna));
        f->setEditMask(MascaraFone);
        auto* h = adicionarTexto(QStringLiteral("Horário p/ Ligar"), QString::fromLatin1(coluna2));
        h->setMaximumLength(50);
        juntarNaLinha(f, h);
        return h;
    };
    auto* horaFone = fone("Fone", "FONE", "FONE_HORARIO_LIGAR");
    auto* horaCelular = fone("Celular", "CELULAR", "CELULAR_HORARIO_LIGAR");
    Q_UNUSED(horaFone);
    auto* contato = adicionarTexto(QStringLiteral("Contato"), QStringLiteral("CONTATO"));
    contato->setMaximumLength(50);
    juntarNaLinha(horaCelular, contato);

    auto* grau = adicionarTexto(QStringLiteral("Grau de Escolaridade"), QStringLiteral("GRAU_ESCOLAR"));
    grau->setMaximumLength(70);
    ComportamentoMemo memo;
    memo.maiusculoAoDigitar = true;
    auto* cursos = adicionarMemoMaiusculo(QStringLiteral("Cursos"), QStringLiteral("CURSOS"), memo);
    cursos->setFixedHeight(40);

    auto* pai = adicionarTexto(QStringLiteral("Nome do Pai"), QStringLiteral("NOME_PAI"));
    pai->setMaximumLength(50);
    auto* mae = adicionarTexto(QStringLiteral("Nome da Mãe"), QStringLiteral("NOME_MAE"));
    mae->setMaximumLength(50);
    juntarNaLinha(pai, mae);
    auto* dependentes = adicionarTexto(QStringLiteral("Dependentes"), QStringLiteral("DEPENDENTES"));
    dependentes->setMaximumWidth(60);
    auto* filhos = adicionarTexto(QStringLiteral("Idade dos Filhos"), QStringLiteral("IDADE_FILHOS"));
    filhos->setMaximumLength(80);
    juntarNaLinha(dependentes, filhos);
    auto* civil = combo("cbestado_civil", "Estado Civil", "ESTADO_CIVIL",
                        {QStringLiteral("Amaziado(a)"), QStringLiteral("Casado(a)"), QStringLiteral("Divorciado(a)"),
                         QStringLiteral("Solteiro(a)"), QStringLiteral("Viúvo(a)")});
    auto* conjuge = adicionarTexto(QStringLiteral("Nome do Cônjuge"), QStringLiteral("NOME_CONJUGE"));
    conjuge->setMaximumLength(50);
    juntarNaLinha(civil, conjuge);

    cbtrabalhando_atualmente = combo("cbtrabalhando_atualmente", "Trabalhando atualmente?", "TRABALHANDO_ATUALMENTE",
                                     {QStringLiteral("Não"), QStringLiteral("Sim")});
    connect(cbtrabalhando_atualmente, &QComboBox::activated, this, [this] {
        dsquery->storeAll();
        if (query1->field(QStringLiteral("TRABALHANDO_ATUALMENTE")).asString() == QLatin1String("Sim")
            && !query1->field(QStringLiteral("DATA_SAIDA_ULTIMO_EMPREGO")).isNull()) {
            definir(QStringLiteral("DATA_SAIDA_ULTIMO_EMPREGO"), QVariant());
            dsquery->reload();
        }
        trabalhoAlterado();
    });
    edtdata_saida_ultimo_emprego =
        adicionarTexto(QStringLiteral("Data Saida Últ. Emprego"), QStringLiteral("DATA_SAIDA_ULTIMO_EMPREGO"));
    connect(edtdata_saida_ultimo_emprego, &ui::DataLineEdit::left, this, [this] { trabalhoAlterado(); });
    juntarNaLinha(cbtrabalhando_atualmente, edtdata_saida_ultimo_emprego);
    edttempo_parado_ultimo_emprego = new QLineEdit(this);
    edttempo_parado_ultimo_emprego->setObjectName(QStringLiteral("edttempo_parado_ultimo_emprego"));
    edttempo_parado_ultimo_emprego->setReadOnly(true);
    edttempo_parado_ultimo_emprego->setFocusPolicy(Qt::NoFocus);
    adicionarCampo(QStringLiteral("Tempo parado desde o último emprego"), edttempo_parado_ultimo_emprego);
    juntarNaLinha(edtdata_saida_ultimo_emprego, edttempo_parado_ultimo_emprego);

    auto* motivacao = adicionarMemoMaiusculo(QStringLiteral("Motivação"), QStringLiteral("MOTIVACAO"), memo);
    motivacao->setFixedHeight(40);
    auto* turno = adicionarTexto(QStringLiteral("Preferencia Turno"), QStringLiteral("PREFERENCIA_TURNO"));
    turno->setMaximumLength(20);
    auto* cargo = adicionarTexto(QStringLiteral("Cargo Pretendido"), QStringLiteral("CARGO_PRETENDIDO"));
    cargo->setMaximumLength(80);
    juntarNaLinha(turno, cargo);

    CampoReferencia situacao;
    situacao.cadastro = cadastros::situacaoSolicitacaoEmprego();
    situacao.coluna = QStringLiteral("SITUACAO");
    situacao.rotulo = QStringLiteral("Situação");
    situacao.indiceAposPesquisa = QStringLiteral("IDXNOME_SOLICITANTE_EMPREGO");
    edtsituacao = adicionarReferencia(situacao);
    edtsituacao->descriptionEdit()->setToolTip(QStringLiteral("Descrição da Situação"));
}

void Tfrmcad_solicitacao_emprego::montarPaginas()
{
    auto* baixo = new QWidget(this);
    auto* linha = new QHBoxLayout(baixo);
    linha->setContentsMargins(0, 0, 0, 0);
    pc = new QTabWidget(baixo);
    pc->setObjectName(QStringLiteral("pc"));
    linha->addWidget(pc, 1);

    auto* experiencia = new QWidget(pc);
    montarExperiencia(experiencia);
    pc->addTab(experiencia, QStringLiteral(" Experiência Profissional "));

    auto* complementares = new QWidget(pc);
    auto* form = new QFormLayout(complementares);
    pc->addTab(complementares, QStringLiteral(" Dados Complementares "));
    adicionarEm(form);
    edtestatura = adicionarTexto(QStringLiteral("Estatura"), QStringLiteral("ESTATURA"));
    edtestatura->setDisplayFormat(QStringLiteral("0.00"));
    edtestatura->setMaximumWidth(80);
    auto* fumante = new ui::DataComboBox(complementares);
    fumante->setObjectName(QStringLiteral("cbfumante"));
    fumante->setTextItems({QStringLiteral("Não"), QStringLiteral("Sim")});
    fumante->bind(dsquery, QStringLiteral("FUMANTE"));
    adicionarCampo(QStringLiteral("Fumante?"), fumante);
    juntarNaLinha(edtestatura, fumante);
    auto* porte1 = new ui::DataComboBox(complementares);
    porte1->setObjectName(QStringLiteral("cbporte_1"));
    porte1->setTextItems({QStringLiteral("Magro"), QStringLiteral("Médio"), QStringLiteral("Gordo")});
    porte1->bind(dsquery, QStringLiteral("PORTE_1"));
    adicionarCampo(QStringLiteral(" Porte "), porte1);
    auto* porte2 = new ui::DataComboBox(complementares);
    porte2->setObjectName(QStringLiteral("cbporte_2"));
    porte2->setTextItems({QStringLiteral("Fraco"), QStringLiteral("Médio"), QStringLiteral("Forte")});
    porte2->bind(dsquery, QStringLiteral("PORTE_2"));
    adicionarCampo(QString(), porte2);
    juntarNaLinha(porte1, porte2);
    ComportamentoMemo memo;
    memo.maiusculoAoDigitar = true;
    adicionarMemoMaiusculo(QStringLiteral("Impressão"), QStringLiteral("IMPRESSAO"), memo)->setFixedHeight(60);
    adicionarEm(nullptr);

    // The photo: the picture box, chosen by a click (or Space on its button).
    auto* quadro = new QWidget(baixo);
    auto* coluna = new QVBoxLayout(quadro);
    coluna->setContentsMargins(0, 0, 0, 0);
    imgfoto = new ui::DataImage(quadro);
    imgfoto->setObjectName(QStringLiteral("imgfoto"));
    imgfoto->bind(dsquery, QStringLiteral("FOTO"));
    imgfoto->setFixedSize(120, 140);
    imgfoto->setFrameShape(QFrame::Box);
    imgfoto->setAlignment(Qt::AlignCenter);
    imgfoto->setText(QStringLiteral("<FOTO.JPG>"));
    imgfoto->setToolTip(QStringLiteral("Clique no quadro da imagem para selecionar (apenas arquivos JPG)"));
    coluna->addWidget(imgfoto);
    btnfoto = new QPushButton(QStringLiteral("Selecionar Imagem"), quadro);
    btnfoto->setObjectName(QStringLiteral("btnfoto"));
    btnfoto->setToolTip(imgfoto->toolTip());
    coluna->addWidget(btnfoto);
    btnlimpar_imagem = new QPushButton(QStringLiteral("Limpar Imagem"), quadro);
    btnlimpar_imagem->setObjectName(QStringLiteral("btnlimpar_imagem"));
    btnlimpar_imagem->setStyleSheet(QStringLiteral("color: red;"));
    coluna->addWidget(btnlimpar_imagem);
    coluna->addStretch();
    linha->addWidget(quadro);
    const auto escolher = [this] {
        const QString arquivo = ui::getOpenFileName(this, QString(), QString(),
                                                    QStringLiteral("Imagens (*.jpg *.jpeg *.JPG *.JPEG);;Todos (*)"));
        if (!arquivo.isEmpty())
            carregarFoto(arquivo);
    };
    connect(btnfoto, &QPushButton::clicked, this, escolher);
    imgfoto->installEventFilter(this);
    connect(btnlimpar_imagem, &QPushButton::clicked, this, [this] { limparFoto(); });
    adicionarAbaixoDoFormulario(baixo);
}

void Tfrmcad_solicitacao_emprego::montarExperiencia(QWidget* pagina)
{
    auto* layout = new QVBoxLayout(pagina);
    dbexperiencia = new GradeDetalhe(*trquery1, pagina);
    GradeDetalhe* g = dbexperiencia;
    g->setObjectName(QStringLiteral("dbexperiencia"));
    g->perguntaExclusao = QStringLiteral("Confirma a exclusão desta experiência profissional?");
    layout->addWidget(g);
    auto& dados = g->dados;
    dados.setSelectSql(QStringLiteral(
        "SELECT EMPRESA, CADASTRO, SEQ, NOME_EMPRESA, LOCAL, DATA_ENTRADA, DATA_SAIDA, TEMPO_TRABALHANDO, CARGO, "
        "SALARIO, MOTIVO_SAIDA FROM IT_SOLICITACAO_EMPREGO_EXP_PROF WHERE EMPRESA = :EMPRESA AND CADASTRO = :CADASTRO "
        "ORDER BY SEQ"));
    dados.setInsertSql(QStringLiteral(
        "INSERT INTO IT_SOLICITACAO_EMPREGO_EXP_PROF (EMPRESA, CADASTRO, SEQ, NOME_EMPRESA, LOCAL, DATA_ENTRADA, "
        "DATA_SAIDA, TEMPO_TRABALHANDO, CARGO, SALARIO, MOTIVO_SAIDA) VALUES (:EMPRESA, :CADASTRO, :SEQ, :NOME_EMPRESA, "
        ":LOCAL, :DATA_ENTRADA, :DATA_SAIDA, :TEMPO_TRABALHANDO, :CARGO, :SALARIO, :MOTIVO_SAIDA)"));
    dados.setModifySql(QStringLiteral(
        "UPDATE IT_SOLICITACAO_EMPREGO_EXP_PROF SET NOME_EMPRESA = :NOME_EMPRESA, LOCAL = :LOCAL, "
        "DATA_ENTRADA = :DATA_ENTRADA, DATA_SAIDA = :DATA_SAIDA, TEMPO_TRABALHANDO = :TEMPO_TRABALHANDO, "
        "CARGO = :CARGO, SALARIO = :SALARIO, MOTIVO_SAIDA = :MOTIVO_SAIDA "
        "WHERE EMPRESA = :OLD_EMPRESA AND CADASTRO = :OLD_CADASTRO AND SEQ = :OLD_SEQ"));
    dados.setDeleteSql(QStringLiteral("DELETE FROM IT_SOLICITACAO_EMPREGO_EXP_PROF "
                                      "WHERE EMPRESA = :OLD_EMPRESA AND CADASTRO = :OLD_CADASTRO AND SEQ = :OLD_SEQ"));
    dados.onNewRecord = [this](db::RecordSet& r) {
        r.field(QStringLiteral("EMPRESA")).setInt(EmpresaAtual);
        r.field(QStringLiteral("CADASTRO")).setInt(query1->field(QStringLiteral("CADASTRO")).asInt());
    };
    // The number is the application's next one when the row is stored.
    g->numerarAoGravar(QStringLiteral("SEQ"), [this] {
        db::Query q(*trquery1, QStringLiteral("SELECT MAX(SEQ) FROM IT_SOLICITACAO_EMPREGO_EXP_PROF "
                                              "WHERE EMPRESA = :EMPRESA AND CADASTRO = :CADASTRO"));
        q.setInt(QStringLiteral("EMPRESA"), EmpresaAtual);
        q.setInt(QStringLiteral("CADASTRO"), query1->field(QStringLiteral("CADASTRO")).asInt());
        q.open();
        return q.field(0).isNull() ? 1 : q.field(0).asInt() + 1;
    });
    // The time worked follows the two dates of the row.
    dados.beforePost = [](db::RecordSet& r) {
        const QDate entrada = r.field(QStringLiteral("DATA_ENTRADA")).asDateTime().date();
        const QDate saida = r.field(QStringLiteral("DATA_SAIDA")).asDateTime().date();
        if (entrada.isValid() && saida.isValid())
            r.field(QStringLiteral("TEMPO_TRABALHANDO")).setString(DescreverIntervaloDatas(saida, entrada));
        else if (!r.field(QStringLiteral("TEMPO_TRABALHANDO")).isNull())
            r.field(QStringLiteral("TEMPO_TRABALHANDO")).setNull();
    };
    // A row without the company's name is never stored.
    g->linhaIntocada = [](const db::RecordSet& r) { return r.field(QStringLiteral("NOME_EMPRESA")).asString().trimmed().isEmpty(); };
    g->aoEntrar = [this] { return entrarGrade(); };
    const ui::CharCase maiuscula = ui::CharCase::Upper;
    g->definirColunas({
        {QStringLiteral("NOME_EMPRESA"), QStringLiteral("Nome da Empresa"), 200, {}, {}, {}, {}, false, maiuscula},
        {QStringLiteral("LOCAL"), QStringLiteral("Local"), 140, {}, {}, {}, {}, false, maiuscula},
        {QStringLiteral("DATA_ENTRADA"), QStringLiteral("Data Entrada"), 85, {}, {}, {}, QStringLiteral("99/99/9999;1;_")},
        {QStringLiteral("DATA_SAIDA"), QStringLiteral("Data Saída"), 85, {}, {}, {}, QStringLiteral("99/99/9999;1;_")},
        {QStringLiteral("TEMPO_TRABALHANDO"), QStringLiteral("Tempo Trabalhando"), 150, {}, {}, {}, {}, true},
        {QStringLiteral("CARGO"), QStringLiteral("Cargo / Função"), 140, {}, {}, {}, {}, false, maiuscula},
        {QStringLiteral("SALARIO"), QStringLiteral("Salário (R$)"), 90, {}, QStringLiteral(",0.00"), QStringLiteral("0.00")},
        {QStringLiteral("MOTIVO_SAIDA"), QStringLiteral("Motivo da Saída"), 160, {}, {}, {}, {}, false, maiuscula},
    });
    g->colunasPuladas = {QStringLiteral("TEMPO_TRABALHANDO")};
    g->colunaSaida = QStringLiteral("MOTIVO_SAIDA");
    g->saiNoEnter = [g] { return g->dados.field(QStringLiteral("NOME_EMPRESA")).asString().trimmed().isEmpty(); };
    g->destinoSaida = edtestatura;
    g->sair = [this] {
        pc->setCurrentIndex(1);
        if (edtestatura)
            edtestatura->setFocus(Qt::TabFocusReason);
    };
    g->colunaDecimal(QStringLiteral("SALARIO"));
    g->definirTeclas(keys());
}

bool Tfrmcad_solicitacao_emprego::entrarGrade()
{
    dsquery->storeAll();
    if (query1->state() == db::DatasetState::Insert || query1->state() == db::DatasetState::Edit) {
        if (!GravarAntesDaGradeSeAlterado(*this, carregados_))
            return false;
    }
    if (dbexperiencia->dados.isEmpty())
        dbexperiencia->novaLinha();
    return true;
}

// ---- Rows and their fields ---------------------------------------------------------------

void Tfrmcad_solicitacao_emprego::valoresPadrao(db::RecordSet& registro)
{
    TfrmCadastroFiscal::valoresPadrao(registro);
    registro.field(QStringLiteral("DATA_CADASTRO")).setValue(QDateTime(HojeEstacao(), QTime(0, 0)));
}

void Tfrmcad_solicitacao_emprego::prepararTela()
{
    pc->setCurrentIndex(0);
    resize(1300, 740);
}

void Tfrmcad_solicitacao_emprego::screenShown()
{
    OrdenarTabulacao(formulario());
    TfrmCadastroFiscal::screenShown();
}

void Tfrmcad_solicitacao_emprego::aoLimpar()
{
    if (dbexperiencia)
        dbexperiencia->cancelar();
    if (pc)
        pc->setCurrentIndex(0);
}

void Tfrmcad_solicitacao_emprego::registroCarregado()
{
    if (query1->isActive()) {
        carregados_.guardar(*query1);
        linhaMostrada_ = true;
    }
    if (dbexperiencia)
        ReabrirGradeDoRegistro(*this, *dbexperiencia);
    if (query1->isActive())
        lerCep(query1->field(QStringLiteral("CEP")).asString(), false);
    calcularCampos();
    mostrarFoto();
}

QString Tfrmcad_solicitacao_emprego::textoPesquisaPropria() const
{
    return edtnome->text().trimmed();
}

void Tfrmcad_solicitacao_emprego::lerCep(const QString& cep, bool digitado)
{
    MostrarCidadeDoCep(*this, edtcidade, edtestado, cep, digitado, edtcep);
}

void Tfrmcad_solicitacao_emprego::calcularCampos()
{
    if (!query1->isActive())
        return;
    const QDate hoje = HojeEstacao();
    const QDate nascimento = query1->field(QStringLiteral("DATA_NASCIMENTO")).asDateTime().date();
    edtidade->setText(nascimento.isValid() ? QString::number(CalcularAnosEntreDatas(hoje, nascimento)) : QString());
    const bool parado = query1->field(QStringLiteral("TRABALHANDO_ATUALMENTE")).asString() == QStringLiteral("Não");
    const QDate saida = query1->field(QStringLiteral("DATA_SAIDA_ULTIMO_EMPREGO")).asDateTime().date();
    edttempo_parado_ultimo_emprego->setText(parado && saida.isValid() ? DescreverIntervaloDatas(hoje, saida) : QString());
    edtdata_saida_ultimo_emprego->setEnabled(parado);
    edttempo_parado_ultimo_emprego->setEnabled(parado);
}

void Tfrmcad_solicitacao_emprego::trabalhoAlterado()
{
    dsquery->storeAll();
    calcularCampos();
}

// ---- CPF ------------------------------------------------------------------------------------

void Tfrmcad_solicitacao_emprego::sairCpf()
{
    const std::optional<QString> lido = ConferirCpfAoSair(*this, edtcpf, solicitacaoemprego::cpfInvalido);
    if (!lido)
        return;
    const QString cpf = *lido;
    trquery1->ensureActive();
    {
        db::Query q(*trquery1, QStringLiteral("SELECT FIRST 1 CADASTRO, NOME FROM FUNCIONARIO "
                                              "WHERE EMPRESA = :EMPRESA AND CPF = :CPF ORDER BY CADASTRO"));
        q.setInt(QStringLiteral("EMPRESA"), EmpresaAtual);
        q.setString(QStringLiteral("CPF"), cpf);
        q.open();
        if (!q.isEmpty()) {
            const int funcionario = q.field(0).asInt();
            const QString nome = q.field(1).asString().trimmed();
            q.close();
            if (Confirmar(QStringLiteral("O C.P.F. %1 pertence ao funcionário %2 - %3. Deseja abrir o cadastro do "
                                         "funcionário?")
                              .arg(cpf)
                              .arg(funcionario)
                              .arg(nome))) {
                DefinirFuncionarioAtual(funcionario);
                {
                    RestaurarTelaAtiva restaurar{windowTitle()};
                    AbrirFormulario(QStringLiteral("Tfrmcad_funcionario"), nullptr, true);
                }
                FuncionarioAtual = 0;
                TelaAtual = CodigoTelaSistema(objectName());
                limpar();
                return;
            }
        }
    }
    const int proprio = query1->state() == db::DatasetState::Insert ? -1 : query1->field(QStringLiteral("CADASTRO")).asInt();
    db::Query s(*trquery1, QStringLiteral("SELECT FIRST 1 CADASTRO, NOME FROM SOLICITACAO_EMPREGO "
                                          "WHERE EMPRESA = :EMPRESA AND CPF = :CPF AND CADASTRO <> :CADASTRO "
                                          "ORDER BY CADASTRO"));
    s.setInt(QStringLiteral("EMPRESA"), EmpresaAtual);
    s.setString(QStringLiteral("CPF"), cpf);
    s.setInt(QStringLiteral("CADASTRO"), proprio);
    s.open();
    if (s.isEmpty())
        return;
    const int outra = s.field(0).asInt();
    const QString nome = s.field(1).asString().trimmed();
    s.close();
    // What was typed is kept unless the user asks for the stored application.
    if (!Confirmar(QStringLiteral("O C.P.F. %1 já está na solicitação de emprego %2 - %3. Deseja abrir essa "
                                  "solicitação? Os dados digitados serão descartados.")
                       .arg(cpf)
                       .arg(outra)
                       .arg(nome)))
        return;
    carregar(outra);
    ModoCadastro = 0;
}

bool Tfrmcad_solicitacao_emprego::verificarCampos()
{
    if (!TfrmCadastroFiscal::verificarCampos())
        return false;
    // A CPF refused when its field was left never reaches the table.
    return ConferirCpfAoGravar(*this, edtcpf, solicitacaoemprego::cpfInvalido);
}

void Tfrmcad_solicitacao_emprego::antesGravar()
{
    // The age as of today goes with every save.
    const QDate nascimento = query1->field(QStringLiteral("DATA_NASCIMENTO")).asDateTime().date();
    const QVariant idade = nascimento.isValid() ? QVariant(CalcularAnosEntreDatas(HojeEstacao(), nascimento)) : QVariant();
    const db::Field atual = query1->field(QStringLiteral("IDADE"));
    if (atual.isNull() == idade.isNull() && (idade.isNull() || atual.asInt() == idade.toInt()))
        return;
    definir(QStringLiteral("IDADE"), idade);
}

void Tfrmcad_solicitacao_emprego::excluirDetalhes(db::Transaction& tr)
{
    // The former jobs go with their application, in the same commit.
    dbexperiencia->cancelar();
    db::Query q(tr, QStringLiteral("DELETE FROM IT_SOLICITACAO_EMPREGO_EXP_PROF WHERE EMPRESA = :EMPRESA AND CADASTRO = :CADASTRO"));
    q.setInt(QStringLiteral("EMPRESA"), EmpresaAtual);
    q.setInt(QStringLiteral("CADASTRO"), query1->field(QStringLiteral("CADASTRO")).asInt());
    q.execute();
}

// ---- Photo --------------------------------------------------------------------------------

void Tfrmcad_solicitacao_emprego::mostrarFoto()
{
    if (!imgfoto)
        return;
    // Shown from the bytes stored; nothing is written to a file. Bytes that
    // are no picture leave the box empty.
    imgfoto->load();
    if (!imgfoto->hasPicture())
        imgfoto->setText(QStringLiteral("<FOTO.JPG>"));
}

bool Tfrmcad_solicitacao_emprego::carregarFoto(const QString& arquivo)
{
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly)) {
        MensagemAtencao(QStringLiteral("Arquivo não encontrado: ") + arquivo);
        return false;
    }
    if (f.size() > TamanhoMaximoFotoSolicitacao) {
        MensagemAtencao(QStringLiteral("O arquivo escolhido é maior que 5 MB. Escolha uma imagem menor."));
        return false;
    }
    const QByteArray bytes = f.readAll();
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader leitor(&buffer);
    if (!leitor.canRead() || leitor.read().isNull()) {
        MensagemAtencao(QStringLiteral("O arquivo escolhido não é uma imagem."));
        return false;
    }
    // The application is stored first, under its final code, so that its
    // photo can never land on another station's application.
    dsquery->storeAll();
    if (query1->state() == db::DatasetState::Insert || query1->state() == db::DatasetState::Edit) {
        if (!GravarAntesDaGradeSeAlterado(*this, carregados_))
            return false;
    }
    definir(QStringLiteral("FOTO"), bytes);
    query1->post();
    carregados_.guardar(*query1);
    mostrarFoto();
    return true;
}

void Tfrmcad_solicitacao_emprego::limparFoto()
{
    if (!query1->isActive() || query1->state() == db::DatasetState::Insert)
        return;
    dsquery->storeAll();
    definir(QStringLiteral("FOTO"), QVariant());
    query1->post();
    carregados_.guardar(*query1);
    mostrarFoto();
}

// ---- Printing and hiring ------------------------------------------------------------------

void Tfrmcad_solicitacao_emprego::aposGravar(const QVariant& codigo)
{
    const ui::Trigger origem = origemGravacao();
    if (origem == ui::Trigger::Button || origem == ui::Trigger::Key)
        oferecerImpressao(codigo.toInt());
}

void Tfrmcad_solicitacao_emprego::oferecerImpressao(int codigo)
{
    OferecerImpressaoCadastro(*this, codigo, QStringLiteral("Deseja imprimir o cadastro do solicitante?"), &Tfrmimprimir_dos::btnsolicitacao_empregoClick);
}

void Tfrmcad_solicitacao_emprego::imprimir()
{
    dsquery->storeAll();
    if (!GravarAntesDaGrade(*this))
        return;
    oferecerImpressao(query1->field(QStringLiteral("CADASTRO")).asInt());
}

void Tfrmcad_solicitacao_emprego::criarFuncionario()
{
    if (!Confirmar(QStringLiteral("Deseja realmente gerar o cadastro de funcionário?")))
        return;
    if (!query1->isActive() || query1->state() == db::DatasetState::Insert) {
        MensagemAtencao(AvaliarContratacao(false, QString(), std::nullopt).mensagem);
        return;
    }
    const int cadastro = query1->field(QStringLiteral("CADASTRO")).asInt();
    db::Transaction tr(dm->Interbase, db::readCommittedNoWait());
    const ResultadoContratacao r = CriarFuncionarioDaSolicitacao(tr, EmpresaAtual, cadastro);
    if (r.avaliacao.decisao != DecisaoContratacao::Criar) {
        MensagemAtencao(r.avaliacao.mensagem);
        return;
    }
    MensagemAtencao(QStringLiteral("Cadastro criado com sucesso!"));
    if (r.caracteresCursos > 0)
        MensagemAtencao(QStringLiteral("Os Cursos da Solicitação têm %1 caracteres. A Observação do Funcionário "
                                       "guarda os %2 primeiros. Verifique...")
                            .arg(r.caracteresCursos)
                            .arg(r.larguraObservacao));
}

bool Tfrmcad_solicitacao_emprego::eventFilter(QObject* objeto, QEvent* evento)
{
    // A click on the picture chooses the photo, as its button does.
    if (objeto == imgfoto && evento->type() == QEvent::MouseButtonRelease) {
        btnfoto->click();
        return true;
    }
    return TfrmCadastroFiscal::eventFilter(objeto, evento);
}

// ---- Closing ------------------------------------------------------------------------------

bool Tfrmcad_solicitacao_emprego::screenMayClose()
{
    // Former-job rows and photos posted since the last save do not count;
    // the screen's transaction takes them back.
    return !linhaMostrada_ || ConfirmarFechamentoCadastro(*this, carregados_, true);
}

void Tfrmcad_solicitacao_emprego::screenClosing()
{
    dbexperiencia->cancelar();
    TfrmCadastroFiscal::screenClosing();
}

// ---- Lookup -------------------------------------------------------------------------------

DeclaracaoConsulta Tfrmcons_solicitacao_emprego::declaracao()
{
    DeclaracaoConsulta d;
    d.titulo = QStringLiteral("Consulta da Solicitação de Emprego...");
    d.tabela = QStringLiteral("SOLICITACAO_EMPREGO");
    d.descricao = QStringLiteral("NOME");
    d.apelido = QStringLiteral("S");
    d.juncoes = QStringLiteral(" LEFT JOIN CEP CE ON CE.CADASTRO = S.CEP");
    d.colunasJuncao = {{QStringLiteral("CIDADE"), QStringLiteral("COALESCE(CE.CIDADE, '')")}};
    d.colunas = {{QStringLiteral("CADASTRO"), QStringLiteral("Cadastro"), 60, Qt::AlignRight | Qt::AlignVCenter},
                 {QStringLiteral("NOME"), QStringLiteral("Nome do Solicitante"), 260},
                 {QStringLiteral("CARGO_PRETENDIDO"), QStringLiteral("Cargo Pretendido"), 180},
                 {QStringLiteral("CIDADE"), QStringLiteral("Cidade"), 150},
                 {QStringLiteral("DATA_CADASTRO"), QStringLiteral("Data Cadastro"), 90},
                 {QStringLiteral("FONE"), QStringLiteral("Fone"), 120}};
    d.ordens = {{QStringLiteral("NOME"), QStringLiteral("Ordenar pelo Nome"), Qt::Key_F2},
                {QStringLiteral("DATA_CADASTRO"), QStringLiteral("Ordenar pela Data Cadastro"), Qt::Key_F3,
                 QStringLiteral("d")}};
    d.temInativo = true;
    d.caixaInativos = QStringLiteral("Listar os Inativos ( F5 )");
    d.teclaInativos = Qt::Key_F5;
    d.leFiltro = false;
    return d;
}

Tfrmcons_solicitacao_emprego::Tfrmcons_solicitacao_emprego(QWidget* parent)
    : TfrmConsultaBase(QStringLiteral("frmcons_solicitacao_emprego"), declaracao(), parent)
{
    resize(960, 500);
}

void Tfrmcons_solicitacao_emprego::screenShown()
{
    // Registration-date order from the start; the search text is not used.
    for (int i = 0; i < caixasOrdem.size(); ++i)
        caixasOrdem[i]->setChecked(i == 1);
    janela().definirOrdem(1);
    TextoPesquisa.clear();
    TfrmConsultaBase::screenShown();
}
