#include "hr/ucad_funcionario.h"
#include "services/sistema.h"

#include "frames/cadastros.h"
#include "frames/formularios.h"
#include "hr/cadastro_pessoa_rh.h"
#include "hr/contratacao_solicitacao.h"
#include "hr/custo_hora.h"
#include "hr/listas_rh.h"
#include "hr/rl_advertencia.h"
#include "parties/endereco.h"
#include "printing/uimprimir_dos.h"
#include "services/funcoes_texto.h"
#include "services/erros.h"
#include "services/globais.h"
#include "services/mensagem_programas.h"
#include "services/mensagens.h"
#include "services/parsis.h"
#include "services/relogio.h"
#include "services/udm.h"
#include "platform/db/query.h"
#include "platform/ui/dialogs.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

const QString cpfInvalido = QStringLiteral("C.P.F.  inválido.  Verifique...");

DeclaracaoCadastro declaracaoFuncionario()
{
    DeclaracaoCadastro d;
    d.tabela = QStringLiteral("FUNCIONARIO");
    d.descricao = QStringLiteral("NOME");
    d.classeConsulta = QStringLiteral("Tfrmcons_funcionario");
    d.indiceNome = QStringLiteral("IDXNOME_FUNCIONARIO");
    d.indiceAlternativo = QStringLiteral("IDXFANTASIA_FUNCIONARIO");
    d.commitRetaining = true;
    // Entering the warnings grid saves the employee and keeps him on screen.
    d.novoRegistroSomentePeloBotao = true;
    // An employee named by documents, time sheets or meals stays.
    d.usoRegistro = [](db::Transaction& tr, const QVariant& codigo) {
        return TabelasQueUsam(tr,
                              {{QStringLiteral("IT_CENTRO_CUSTO"), QStringLiteral("FUNCIONARIO")},
                               {QStringLiteral("REQUISICAO_MATERIAL"), QStringLiteral("FUNCIONARIO")},
                               {QStringLiteral("IT_REQUISICAO_MATERIAL"), QStringLiteral("FUNCIONARIO")},
                               {QStringLiteral("ENTRADA_ESTOQUE_MATERIAL"), QStringLiteral("FUNCIONARIO")},
                               {QStringLiteral("ENTRADA_ESTOQUE_PRODUTO"), QStringLiteral("FUNCIONARIO")},
                               {QStringLiteral("FOLHA_PONTO"), QStringLiteral("FUNCIONARIO")},
                               {QStringLiteral("IT_CONTROLE_ALIMENTACAO"), QStringLiteral("FUNCIONARIO")}},
                              codigo);
    };
    return d;
}

CadastroCodigo usuarioFuncionario()
{
    CadastroCodigo c = cadastros::usuarioSistema();
    c.colunaNome = QStringLiteral("NOME_COMPLETO");
    c.indiceNome = QStringLiteral("IDXNOME_USUARIO");
    return c;
}

} // namespace

Tfrmcad_funcionario::Tfrmcad_funcionario(QWidget* parent)
    : TfrmCadastroFiscal(QStringLiteral("frmcad_funcionario"), QStringLiteral("Cadastro dos Funcionários..."),
                         declaracaoFuncionario(), parent)
{
    AbrirParametrosEmpresa();
    montarCabecalho();
    montarPaginas();

    for (const char* flag : {"INATIVO", "ADICIONAL_NOTURNO", "ADICIONAL_PERICULOSIDADE", "ADICIONAL_INSALUBRIDADE",
                             "UTILIZA_VALE_TRANSPORTE", "PERIODO_EXPERIENCIA", "ATESTADO_ADMISSIONAL",
                             "ATESTADO_AUDIOMETRIA"})
        padrao(QString::fromLatin1(flag), QStringLiteral("1"));
    for (const char* coluna : {"FANTASIA", "ENDERECO", "BAIRRO", "CEP", "FONE", "CELULAR", "OBSERVACAO"})
        padrao(QString::fromLatin1(coluna), QStringLiteral(" "));

    exigirTexto(edtnome, QStringLiteral("Nome do Funcionário"), QStringLiteral("NOME"));
    exigirTexto(edtcep->codeEdit(), QStringLiteral("Cidade do Funcionário"), QStringLiteral("CEP"));
    exigirTexto(edtdepartamento->codeEdit(), QStringLiteral("Departamento do Funcionário"),
                QStringLiteral("DEPARTAMENTO"));
    exigirTexto(edtcargo->codeEdit(), QStringLiteral("Cargo do Funcionário"), QStringLiteral("CARGO"));
    exigirTexto(edthorario->codeEdit(), QStringLiteral("Horário do Funcionário"), QStringLiteral("HORARIO"));

    btnImprimir = adicionarBotao(QStringLiteral("&Imprimir"), QStringLiteral("btnImprimir"), btnExcluir);
    declareAction(QStringLiteral("imprimir"), {[this](ui::Trigger) { imprimir(); }, btnImprimir});

    // Employees are attached to cost centres in the cost-centre screen there.
    edtcentro_custo->setEnabled(!ParametroAtivo(QStringLiteral("UTILIZA_FUNCIONAR_CENTRO_CUSTO")));

    // The CPF, time card and user checked at the save are looked for again
    // where the row is stored, under the employees' lock taken before the
    // statement: another station may have stored them since, and the user's
    // unique key would otherwise refuse it in words of its own.
    query1->antesEscrever = [this](bool) {
        TravarCpfFuncionario(*trquery1);
        if (const auto recusa = numeroDeOutro())
            throw ErroRecusa(recusa->first);
        const db::Field usuario = query1->field(QStringLiteral("USUARIO_SISTEMA"));
        if (!usuario.isNull())
            if (const auto recusa = usuarioDeOutro(usuario.value()))
                throw ErroRecusa(*recusa);
    };
    montar();
    ReabrirGradeDoRegistro(*this, *dbadvertencia);
}

void Tfrmcad_funcionario::montarCabecalho()
{
    edtnome = adicionarTextoPesquisa(QStringLiteral("Nome do Funcionário"), QStringLiteral("NOME"));
    edtnome->setMaximumLength(50);
    edtfantasia = adicionarTextoPesquisa(QStringLiteral("Apelido / Sobrenome"), QStringLiteral("FANTASIA"));
    edtfantasia->setMaximumLength(20);

    CampoReferencia usuario;
    usuario.cadastro = usuarioFuncionario();
    usuario.coluna = QStringLiteral("USUARIO_SISTEMA");
    usuario.rotulo = QStringLiteral("Usuário");
    usuario.indiceAposPesquisa = QStringLiteral("IDXNOME_FUNCIONARIO");
    const auto conferirUsuario = [this](const QVariant& codigo) {
        if (codigo.isNull())
            return;
        const auto recusa = usuarioDeOutro(codigo);
        if (!recusa)
            return;
        MensagemAtencao(*recusa);
        // The link is not made: the field is emptied and keeps the cursor.
        query1->field(QStringLiteral("USUARIO_SISTEMA")).setNull();
        edtusuario_sistema->setDescriptionText(QString());
        QPointer<QWidget> campo(edtusuario_sistema->codeEdit());
        QTimer::singleShot(0, this, [campo] {
            if (campo)
                campo->setFocus(Qt::OtherFocusReason);
        });
        ui::noteRefusedInput();
    };
    usuario.aoSair = conferirUsuario;
    usuario.aoEscolher = conferirUsuario;
    edtusuario_sistema = adicionarReferencia(usuario);
    edtusuario_sistema->descriptionEdit()->setToolTip(QStringLiteral("Nome do Usuário"));

    edtendereco = adicionarTexto(QStringLiteral("Endereço"), QStringLiteral("ENDERECO"));
    edtendereco->setMaximumLength(50);
    edtbairro = adicionarTexto(QStringLiteral("Bairro"), QStringLiteral("BAIRRO"));
    edtbairro->setMaximumLength(50);

    edtcep = AdicionarCampoCep(*this, QStringLiteral("Cep"), QStringLiteral("CEP"), [this](const QString& cep) {
        lerCep(cep, true);
        IndicePesquisaNome = QStringLiteral("IDXNOME_FUNCIONARIO");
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

    edtfone = adicionarTexto(QStringLiteral("Fone"), QStringLiteral("FONE"));
    edtcelular = adicionarTexto(QStringLiteral("Celular"), QStringLiteral("CELULAR"));
    for (ui::DataLineEdit* e : {edtfone, edtcelular})
        e->setEditMask(MascaraFone);
    edtdata_nascimento = adicionarTexto(QStringLiteral("Data Nascimento"), QStringLiteral("DATA_NASCIMENTO"));
    edtcpf = adicionarTexto(QStringLiteral("CPF"), QStringLiteral("CPF"));
    edtcpf->setMaximumLength(15);
    connect(edtcpf, &ui::DataLineEdit::left, this, [this] { sairCpf(); });
    edtrg = adicionarTexto(QStringLiteral("RG"), QStringLiteral("RG"));
    edtrg->setMaximumLength(12);
    cbestado_civil = new ui::DataComboBox(this);
    cbestado_civil->setObjectName(QStringLiteral("cbestado_civil"));
    cbestado_civil->setTextItems({QStringLiteral("Amaziado(a)"), QStringLiteral("Casado(a)"),
                                  QStringLiteral("Divorciado(a)"), QStringLiteral("Solteiro(a)"),
                                  QStringLiteral("Viúvo(a)")});
    cbestado_civil->bind(dsquery, QStringLiteral("ESTADO_CIVIL"));
    adicionarCampo(QStringLiteral("Estado Civil"), cbestado_civil);
    adicionarTexto(QStringLiteral("Grau Escolar"), QStringLiteral("GRAU_ESCOLAR"))->setMaximumLength(70);
    adicionarTexto(QStringLiteral("Nome do Cônjuge"), QStringLiteral("NOME_CONJUGE"))->setMaximumLength(50);
    adicionarTexto(QStringLiteral("Nome do Pai"), QStringLiteral("NOME_PAI"))->setMaximumLength(50);
    adicionarTexto(QStringLiteral("Nome da Mãe"), QStringLiteral("NOME_MAE"))->setMaximumLength(50);

    const auto referencia = [this](const CadastroCodigo& cadastro, const char* coluna, const char* rotulo,
                                   const char* rotuloDescricao) {
        CampoReferencia r;
        r.cadastro = cadastro;
        r.coluna = QString::fromLatin1(coluna);
        r.rotulo = QString::fromUtf8(rotulo);
        r.indiceAposPesquisa = QStringLiteral("IDXNOME_FUNCIONARIO");
        ui::DataCodeEdit* campo = adicionarReferencia(r);
        campo->descriptionEdit()->setToolTip(QString::fromUtf8(rotuloDescricao));
        return campo;
    };
    CadastroCodigo centro = cadastros::centroCusto();
    centro.indiceNome = QStringLiteral("IDXDESCRICAO_CENTRO_CUSTO");
    edtcentro_custo = referencia(centro, "CENTRO_CUSTO", "Centro de Custo", "Descrição do Centro de Custo");
    CadastroCodigo banco = cadastros::banco();
    banco.indiceNome = QStringLiteral("IDXNOME_BANCO");
    edtbanco = referencia(banco, "BANCO", "Banco", "Nome do Banco");
    auto* agencia = adicionarTexto(QStringLiteral("Agência"), QStringLiteral("AGENCIA"));
    agencia->setMaximumLength(10);
    auto* conta = adicionarTexto(QStringLiteral("Nº Conta"), QStringLiteral("NUMERO_CONTA"));
    conta->setMaximumLength(15);
    auto* admissao = adicionarTexto(QStringLiteral("Data Admissão"), QStringLiteral("DATA_ADMISSAO"));
    auto* demissao = adicionarTexto(QStringLiteral("Data Demissão"), QStringLiteral("DATA_DEMISSAO"));

    cbtipo_salario = new ui::DataComboBox(this);
    cbtipo_salario->setObjectName(QStringLiteral("cbtipo_salario"));
    cbtipo_salario->setTextItems({QStringLiteral("Mensal"), QStringLiteral("Por Hora")});
    cbtipo_salario->bind(dsquery, QStringLiteral("TIPO_SALARIO"));
    adicionarCampo(QStringLiteral("Tipo Salário"), cbtipo_salario);
    edtsalario = adicionarTexto(QStringLiteral("Salário"), QStringLiteral("SALARIO"));
    edtquantidade_horas_mensais = adicionarTexto(QStringLiteral("Hora Mês"), QStringLiteral("QUANTIDADE_HORAS_MENSAIS"));
    edtcusto_hora_mensal = adicionarTexto(QStringLiteral("Custo Hora Mês"), QStringLiteral("CUSTO_HORA_MENSAL"));
    edtcusto_hora_mensal->setReadOnly(true);
    edtcusto_hora_mensal->setFocusPolicy(Qt::NoFocus);
    auto* seguro = adicionarTexto(QStringLiteral("Valor Seguro"), QStringLiteral("VALOR_SEGURO"));
    for (ui::DataLineEdit* e : {edtsalario, edtquantidade_horas_mensais, edtcusto_hora_mensal, seguro}) {
        e->setDisplayFormat(QStringLiteral(",0.00"));
        e->setEditFormat(QStringLiteral("0.00"));
        e->setMaximumWidth(110);
    }
    connect(edtsalario, &ui::DataLineEdit::left, this, [this] { recalcularCustoHora(); });
    connect(edtquantidade_horas_mensais, &ui::DataLineEdit::left, this, [this] { recalcularCustoHora(); });
    connect(cbtipo_salario, &ui::DataComboBox::changedByUser, this, [this] { recalcularCustoHora(); });

    edtnumero_cartao_ponto = adicionarTexto(QStringLiteral("Nº Cartão Ponto"), QStringLiteral("NUMERO_CARTAO_PONTO"));
    connect(edtnumero_cartao_ponto, &ui::DataLineEdit::left, this, [this] { sairCartaoPonto(); });
    auto* matricula = adicionarTexto(QStringLiteral("Nº Matrícula"), QStringLiteral("NUMERO_MATRICULA"));
    matricula->setMaximumLength(15);

    edtdepartamento = referencia(cadastros::departamento(), "DEPARTAMENTO", "Departamento", "Descrição do Departamento");
    edtcargo = referencia(cadastros::cargo(), "CARGO", "Cargo", "Descrição do Cargo");
    edthorario = referencia(cadastros::horarioTrabalho(), "HORARIO", "Horário", "Descrição do Horário");

    // Short fields share a row, in their order of entry.
    juntarNaLinha(edtnome, edtfantasia);
    juntarNaLinha(edtendereco, edtbairro);
    juntarNaLinha(edtcep, edtcidade);
    juntarNaLinha(edtcep, edtestado);
    juntarNaLinha(edtfone, edtcelular);
    juntarNaLinha(edtfone, edtdata_nascimento);
    juntarNaLinha(edtcpf, edtrg);
    juntarNaLinha(edtcpf, cbestado_civil);
    juntarNaLinha(edtbanco, agencia);
    juntarNaLinha(edtbanco, conta);
    juntarNaLinha(admissao, demissao);
    juntarNaLinha(admissao, cbtipo_salario);
    juntarNaLinha(edtsalario, edtquantidade_horas_mensais);
    juntarNaLinha(edtsalario, edtcusto_hora_mensal);
    juntarNaLinha(edtsalario, seguro);
    juntarNaLinha(edtnumero_cartao_ponto, matricula);
    juntarNaLinha(edtnumero_cartao_ponto, edtdepartamento);
    juntarNaLinha(edtcargo, edthorario);
}

void Tfrmcad_funcionario::montarPaginas()
{
    pc = AdicionarPaginas(*this);
    QFormLayout* pessoais = NovaPaginaFormulario(pc, QStringLiteral("Informações Pessoais"));
    adicionarEm(pessoais);
    auto* ctps = adicionarTexto(QStringLiteral("Nº Carteira Trabalho"), QStringLiteral("CARTEIRA_TRABALHO"));
    auto* serie = adicionarTexto(QStringLiteral("Série Cart. Trabalho"), QStringLiteral("SERIE_CARTEIRA_TRABALHO"));
    auto* uf = adicionarTexto(QStringLiteral("UF "), QStringLiteral("UF_CARTEIRA_TRABALHO"));
    auto* expedicao = adicionarTexto(QStringLiteral("Expedição"), QStringLiteral("DATA_EXPEDICAO"));
    auto* pis = adicionarTexto(QStringLiteral("PIS"), QStringLiteral("PIS"));
    auto* titulo = adicionarTexto(QStringLiteral("Nº Título Eleitor"), QStringLiteral("TITULO_ELEITOR"));
    auto* zona = adicionarTexto(QStringLiteral("Zona"), QStringLiteral("ZONA_TITULO_ELEITOR"));
    auto* secao = adicionarTexto(QStringLiteral("Seção"), QStringLiteral("SECAO_TITULO_ELEITOR"));
    auto* cnh = adicionarTexto(QStringLiteral("CNH"), QStringLiteral("CNH"));
    auto* naturalidade = adicionarTexto(QStringLiteral("Naturalidade"), QStringLiteral("NACIONALIDADE"));
    auto* calcado = adicionarTexto(QStringLiteral("Nº Calçado"), QStringLiteral("NUMERO_CALCADO"));
    auto* armario = adicionarTexto(QStringLiteral("Nº Guarda Volume"), QStringLiteral("NUMERO_GUARDA_VOLUME"));
    auto* camisa = adicionarTexto(QStringLiteral("Tamanho Camisa"), QStringLiteral("TAMANHO_CAMISA"));
    const auto marcador = [this](const char* rotulo, const char* coluna) {
        ui::DataCheckBox* c = adicionarMarcador(QString::fromUtf8(rotulo), QString::fromLatin1(coluna));
        c->setValues(QStringLiteral("2"), QStringLiteral("1"));
        return c;
    };
    auto* atestado = marcador("Atestado Admissional", "ATESTADO_ADMISSIONAL");
    auto* audiometria = marcador("Atestado Admissional (Audiometria)", "ATESTADO_AUDIOMETRIA");
    auto* experiencia = marcador("Período Experiência", "PERIODO_EXPERIENCIA");
    auto* vale = marcador("Utiliza Vale Transporte", "UTILIZA_VALE_TRANSPORTE");
    ckadicional_insalubridade = marcador("Adicional Insalubridade", "ADICIONAL_INSALUBRIDADE");
    edtgrau_insalubridade = adicionarTexto(QStringLiteral("Grau Insalub."), QStringLiteral("GRAU_INSALUBRIDADE"));
    edtgrau_insalubridade->setDisplayFormat(QStringLiteral(",0.00"));
    edtgrau_insalubridade->setEditFormat(QStringLiteral("0.00"));
    edtgrau_insalubridade->setMaximumWidth(90);
    ckadicional_noturno = marcador("Adicional Noturno", "ADICIONAL_NOTURNO");
    auto* periculosidade = marcador("Adicional Periculosidade", "ADICIONAL_PERICULOSIDADE");
    adicionarInativo();
    cbinativo->setValues(QStringLiteral("2"), QStringLiteral("1"));
    connect(ckadicional_insalubridade, &ui::DataCheckBox::changedByUser, this, [this] { recalcularCustoHora(); });
    connect(ckadicional_noturno, &ui::DataCheckBox::changedByUser, this, [this] { recalcularCustoHora(); });
    juntarNaLinha(ctps, serie);
    juntarNaLinha(ctps, uf);
    juntarNaLinha(ctps, expedicao);
    juntarNaLinha(pis, titulo);
    juntarNaLinha(pis, zona);
    juntarNaLinha(pis, secao);
    juntarNaLinha(cnh, naturalidade);
    juntarNaLinha(calcado, armario);
    juntarNaLinha(calcado, camisa);
    juntarNaLinha(atestado, audiometria);
    juntarNaLinha(atestado, experiencia);
    juntarNaLinha(atestado, vale);
    juntarNaLinha(ckadicional_insalubridade, edtgrau_insalubridade);
    juntarNaLinha(ckadicional_insalubridade, ckadicional_noturno);
    juntarNaLinha(ckadicional_insalubridade, periculosidade);
    juntarNaLinha(ckadicional_insalubridade, cbinativo);

    adicionarEm(NovaPaginaFormulario(pc, QStringLiteral("Observação")));
    mmobservacao = adicionarMemoMaiusculo(QStringLiteral("Observação"), QStringLiteral("OBSERVACAO"), {true, false});
    mmobservacao->setMaximumHeight(80);
    adicionarEm(NovaPaginaFormulario(pc, QStringLiteral("Exame")));
    auto* ultimo = adicionarTexto(QStringLiteral("Data Último Exame"), QStringLiteral("DATA_ULTIMO_EXAME"));
    auto* proximo = adicionarTexto(QStringLiteral("Data Próximo Exame"), QStringLiteral("DATA_PROXIMO_EXAME"));
    for (ui::DataLineEdit* e : {ultimo, proximo})
        e->setMaximumWidth(110);
    adicionarEm(nullptr);

    // Enter on "Inativo" goes on to the remarks.
    for (int tecla : {int(Qt::Key_Return), int(Qt::Key_Enter)})
        keys().addAction({tecla, Qt::NoModifier,
                          [this] {
                              pc->setCurrentIndex(1);
                              mmobservacao->setFocus(Qt::TabFocusReason);
                          },
                          false, cbinativo});

    auto* advertencias = new QWidget(pc);
    montarAdvertencias(advertencias);
    pc->addTab(advertencias, QStringLiteral("Advertência"));
}

// ---- Warnings -------------------------------------------------------------------------

void Tfrmcad_funcionario::montarAdvertencias(QWidget* pagina)
{
    auto* layout = new QVBoxLayout(pagina);
    dbadvertencia = new GradeDetalhe(*trquery1, pagina);
    GradeDetalhe* g = dbadvertencia;
    g->setObjectName(QStringLiteral("dbadvertencia"));
    g->perguntaExclusao = QStringLiteral("Confirma a exclusão desta advertência?");
    layout->addWidget(g);
    auto& dados = g->dados;
    dados.setSelectSql(QStringLiteral(
        "SELECT EMPRESA, NUMERO, FUNCIONARIO, DATA_INCLUSAO, DATA_ADVERTENCIA, DATA_OCORRENCIA, OBSERVACAO, USUARIO, "
        "CAST('Imprimir' AS VARCHAR(8)) AS BOTAO_IMPRIMIR FROM FUNCIONARIO_ADVERTENCIA "
        "WHERE EMPRESA = :EMPRESA AND FUNCIONARIO = :CADASTRO ORDER BY EMPRESA, NUMERO"));
    dados.setInsertSql(QStringLiteral(
        "INSERT INTO FUNCIONARIO_ADVERTENCIA (EMPRESA, NUMERO, FUNCIONARIO, DATA_INCLUSAO, DATA_ADVERTENCIA, "
        "DATA_OCORRENCIA, OBSERVACAO, USUARIO) VALUES (:EMPRESA, :NUMERO, :FUNCIONARIO, :DATA_INCLUSAO, "
        ":DATA_ADVERTENCIA, :DATA_OCORRENCIA, :OBSERVACAO, :USUARIO)"));
    dados.setModifySql(QStringLiteral(
        "UPDATE FUNCIONARIO_ADVERTENCIA SET DATA_INCLUSAO = :DATA_INCLUSAO, DATA_ADVERTENCIA = :DATA_ADVERTENCIA, "
        "DATA_OCORRENCIA = :DATA_OCORRENCIA, OBSERVACAO = :OBSERVACAO, USUARIO = :USUARIO "
        "WHERE EMPRESA = :OLD_EMPRESA AND NUMERO = :OLD_NUMERO"));
    dados.setDeleteSql(QStringLiteral(
        "DELETE FROM FUNCIONARIO_ADVERTENCIA WHERE EMPRESA = :OLD_EMPRESA AND NUMERO = :OLD_NUMERO"));
    dados.onNewRecord = [this](db::RecordSet& r) {
        const QDateTime hoje(HojeEstacao(), QTime(0, 0));
        r.field(QStringLiteral("EMPRESA")).setInt(EmpresaAtual);
        r.field(QStringLiteral("FUNCIONARIO")).setInt(query1->field(QStringLiteral("CADASTRO")).asInt());
        for (const char* data : {"DATA_INCLUSAO", "DATA_ADVERTENCIA", "DATA_OCORRENCIA"})
            r.field(QString::fromLatin1(data)).setValue(hoje);
        r.field(QStringLiteral("USUARIO")).setInt(UsuarioAtual);
        r.field(QStringLiteral("BOTAO_IMPRIMIR")).setString(QStringLiteral("Imprimir"));
    };
    // The number is the company's next one when the row is stored.
    g->numerarAoGravar(QStringLiteral("NUMERO"), [this] {
        return ProximoNumeroDaEmpresa(*trquery1, QStringLiteral("FUNCIONARIO_ADVERTENCIA"), EmpresaAtual);
    });
    dados.beforePost = [](db::RecordSet& r) {
        const db::Field data = r.field(QStringLiteral("DATA_ADVERTENCIA"));
        if (data.isNull() || !data.asDateTime().isValid()) {
            MensagemAtencao(QStringLiteral("Data da advertência inválida"));
            throw ui::SilentAbort();
        }
    };
    g->linhaIntocada = [](const db::RecordSet& r) { return r.field(QStringLiteral("OBSERVACAO")).asString().trimmed().isEmpty(); };
    g->aoEntrar = [this] { return entrarGrade(); };
    g->definirColunas({
        {QStringLiteral("DATA_OCORRENCIA"), QStringLiteral("Data da Ocorrência"), 120},
        {QStringLiteral("OBSERVACAO"), QStringLiteral("Observação"), 700, {}, {}, {}, {}, false, ui::CharCase::Upper},
        {QStringLiteral("BOTAO_IMPRIMIR"), QString(), 70, Qt::AlignCenter, {}, {}, {}, true},
    });
    g->colunaSaida = QStringLiteral("OBSERVACAO");
    // Enter after a written remark goes on to the next row (or a new one);
    // with the remark empty it stops at the print picture.
    g->colunasPuladas = {QStringLiteral("BOTAO_IMPRIMIR")};
    g->colunaLiberada = [g](const QString&) { return g->dados.field(QStringLiteral("OBSERVACAO")).asString().trimmed().isEmpty(); };
    g->saiNoEnter = [g] {
        auto& d = g->dados;
        const bool fim = d.state() == db::DatasetState::Insert || d.isEmpty() || d.recNo() == d.recordCount();
        return fim && d.field(QStringLiteral("OBSERVACAO")).asString().trimmed().isEmpty();
    };
    g->destinoSaida = btnGravar;
    g->definirTeclas(keys());
    connect(g, &QTableView::clicked, this, [this, g](const QModelIndex& indice) {
        if (indice.isValid() && g->modelo->column(indice.column()).field == QLatin1String("BOTAO_IMPRIMIR"))
            imprimirAdvertencia();
    });
    // Space on the print column prints too, for the keyboard.
    keys().addAction({Qt::Key_Space, Qt::NoModifier,
                      [this, g] {
                          const QModelIndex i = g->currentIndex();
                          if (i.isValid() && g->modelo->column(i.column()).field == QLatin1String("BOTAO_IMPRIMIR"))
                              imprimirAdvertencia();
                      },
                      false, g});
}

bool Tfrmcad_funcionario::entrarGrade()
{
    dsquery->storeAll();
    if (query1->state() == db::DatasetState::Insert || query1->state() == db::DatasetState::Edit) {
        if (!GravarAntesDaGrade(*this))
            return false;
    }
    if (dbadvertencia->dados.isEmpty())
        dbadvertencia->novaLinha();
    return true;
}

void Tfrmcad_funcionario::imprimirAdvertencia()
{
    auto& d = dbadvertencia->dados;
    // A blank new row is no warning: posting drops it, and the letter of
    // whichever row became current would go out instead.
    if (d.state() == db::DatasetState::Insert && dbadvertencia->linhaIntocada && dbadvertencia->linhaIntocada(d))
        return;
    // The employee is saved as "&Gravar" saves him, the warning posted.
    dsquery->storeAll();
    if (query1->state() == db::DatasetState::Edit && !GravarAntesDaGrade(*this))
        return;
    if (d.isEditing())
        d.post();
    if (!d.isActive() || d.isEmpty() || d.field(QStringLiteral("NUMERO")).isNull())
        return;
    const int numero = d.field(QStringLiteral("NUMERO")).asInt();
    if (numero <= 0)
        return;
    CartaAdvertencia carta(EmpresaAtual, numero);
    if (!carta.encontrado()) {
        MensagemAtencao(QStringLiteral("Registro não encontrado"));
        return;
    }
    RestaurarTelaAtiva restaurar{windowTitle()};
    const int destino = PerguntarDestinoRelatorio(false, false, this);
    if (destino >= 1 && destino <= 3)
        SaidaRelatorio(carta.relatorio(), destino, this);
    dbadvertencia->irParaColuna(QStringLiteral("DATA_OCORRENCIA"));
}

// ---- Rows, fields and checks -------------------------------------------------------------

void Tfrmcad_funcionario::prepararTela()
{
    pc->setCurrentIndex(0);
    resize(1180, 740);
}

void Tfrmcad_funcionario::screenShown()
{
    // An employee handed over is opened whatever else the opener asked.
    if (FuncionarioAtual >= 1)
        PermiteNovoCadastro = false;
    // The order is set once the screen has its final parent.
    OrdenarTabulacao(formulario());
    QWidget::setTabOrder(cbinativo, mmobservacao);
    TfrmCadastroFiscal::screenShown();
}

void Tfrmcad_funcionario::iniciarRegistro()
{
    const int codigo = std::exchange(FuncionarioAtual, 0);
    if (codigo >= 1) {
        carregar(codigo);
        return;
    }
    limpar();
}

void Tfrmcad_funcionario::registroCarregado()
{
    if (query1->isActive()) {
        carregados_.guardar(*query1);
        linhaMostrada_ = true;
    }
    if (dbadvertencia)
        ReabrirGradeDoRegistro(*this, *dbadvertencia);
    if (query1->isActive())
        lerCep(query1->field(QStringLiteral("CEP")).asString(), false);
    if (query1->state() == db::DatasetState::Insert && pc)
        pc->setCurrentIndex(0);
}

QString Tfrmcad_funcionario::textoPesquisaPropria() const
{
    return edtfantasia->text().trimmed();
}

void Tfrmcad_funcionario::lerCep(const QString& cep, bool digitado)
{
    MostrarCidadeDoCep(*this, edtcidade, edtestado, cep, digitado, edtcep);
}

void Tfrmcad_funcionario::recalcularCustoHora()
{
    if (!query1->isActive())
        return;
    dsquery->storeAll();
    SalarioFuncionario s;
    s.tipoSalario = query1->field(QStringLiteral("TIPO_SALARIO")).asString().trimmed();
    s.salario = query1->field(QStringLiteral("SALARIO")).asDouble();
    s.horasMensais = query1->field(QStringLiteral("QUANTIDADE_HORAS_MENSAIS")).asDouble();
    s.adicionalNoturno = query1->field(QStringLiteral("ADICIONAL_NOTURNO")).asString() == QLatin1String("2");
    s.adicionalInsalubridade = query1->field(QStringLiteral("ADICIONAL_INSALUBRIDADE")).asString() == QLatin1String("2");
    s.grauInsalubridade = query1->field(QStringLiteral("GRAU_INSALUBRIDADE")).asDouble();
    const Parsis& p = ParsisEmpresaAtual();
    TaxasEmpresaRH taxas;
    taxas.salarioMinimo = p.valor(QStringLiteral("SALARIO_MINIMO")).toDouble();
    taxas.percentualAdicionalNoturno = p.valor(QStringLiteral("PERCENTUAL_ADICIONAL_NOTURNO")).toDouble();
    taxas.percentualEncargosSociais = p.valor(QStringLiteral("PERCENTUAL_ENCARGOS_SOCIAIS")).toDouble();
    const double atual = query1->field(QStringLiteral("CUSTO_HORA_MENSAL")).asDouble();
    const double custo = CalcularCustoHoraMensal(s, taxas, atual);
    if (s.tipoSalario != QLatin1String("Mensal") && s.tipoSalario != QLatin1String("Por Hora"))
        return;
    if (!query1->isEditing())
        query1->edit();
    query1->field(QStringLiteral("CUSTO_HORA_MENSAL")).setDouble(custo);
}

std::optional<Tfrmcad_funcionario::Outro> Tfrmcad_funcionario::outroFuncionario(const QString& coluna,
                                                                                  const QVariant& valor)
{
    if (!query1->isActive() || valor.isNull())
        return std::nullopt;
    trquery1->ensureActive();
    // coluna is one of the program's own column names.
    db::Query q(*trquery1, QStringLiteral("SELECT FIRST 1 CADASTRO, NOME FROM FUNCIONARIO WHERE EMPRESA = :EMPRESA "
                                          "AND %1 = :VALOR AND CADASTRO <> :CADASTRO ORDER BY CADASTRO")
                               .arg(coluna));
    q.setInt(QStringLiteral("EMPRESA"), EmpresaAtual);
    q.setValue(QStringLiteral("VALOR"), valor);
    const db::Field proprio = query1->field(QStringLiteral("CADASTRO"));
    // A new row is no stored employee: every stored one is another.
    q.setInt(QStringLiteral("CADASTRO"), query1->state() == db::DatasetState::Insert || proprio.isNull()
                                             ? -1
                                             : proprio.asInt());
    q.open();
    if (q.isEmpty())
        return std::nullopt;
    return Outro{q.field(0).asInt(), q.field(1).asString().trimmed()};
}

void Tfrmcad_funcionario::oferecerOutro(const QString& descricao, const Outro& outro)
{
    const QString pergunta = descricao + QStringLiteral(" já pertence ao funcionário ") + QString::number(outro.codigo) +
                             QStringLiteral(" - ") + outro.nome +
                             QStringLiteral(". Deseja abrir esse cadastro? Os dados digitados serão descartados.");
    if (!Confirmar(pergunta))
        return;
    carregar(outro.codigo);
    ModoCadastro = 0;
}

void Tfrmcad_funcionario::sairCpf()
{
    const std::optional<QString> cpf = ConferirCpfAoSair(*this, edtcpf, cpfInvalido);
    if (!cpf)
        return;
    if (const std::optional<Outro> outro = outroFuncionario(QStringLiteral("CPF"), *cpf))
        oferecerOutro(QStringLiteral("O CPF ") + *cpf, *outro);
}

void Tfrmcad_funcionario::sairCartaoPonto()
{
    if (!query1->isActive())
        return;
    const db::Field cartao = query1->field(QStringLiteral("NUMERO_CARTAO_PONTO"));
    if (cartao.isNull())
        return;
    QWidget* foco = focusWidget();
    if (foco == btnSair || foco == btnlimpar)
        return;
    if (const std::optional<Outro> outro = outroFuncionario(QStringLiteral("NUMERO_CARTAO_PONTO"), cartao.asInt()))
        oferecerOutro(QStringLiteral("O cartão ponto ") + QString::number(cartao.asInt()), *outro);
}

std::optional<QString> Tfrmcad_funcionario::usuarioDeOutro(const QVariant& usuario)
{
    const std::optional<Outro> outro = outroFuncionario(QStringLiteral("USUARIO_SISTEMA"), usuario);
    if (!outro)
        return std::nullopt;
    return QStringLiteral("O usuário informado já está vinculado ao funcionário \"") + outro->nome +
           QStringLiteral("\". Verifique...");
}

std::optional<std::pair<QString, QWidget*>> Tfrmcad_funcionario::numeroDeOutro()
{
    const auto recusa = [](const QString& descricao, const Outro& outro) {
        return descricao + QStringLiteral(" já pertence ao funcionário ") + QString::number(outro.codigo) +
               QStringLiteral(" - ") + outro.nome + QStringLiteral(". Verifique...");
    };
    if (!query1->field(QStringLiteral("CPF")).isNull()) {
        const QString formatado = query1->field(QStringLiteral("CPF")).asString();
        if (const std::optional<Outro> outro = outroFuncionario(QStringLiteral("CPF"), formatado))
            return std::pair{recusa(QStringLiteral("O CPF ") + formatado, *outro), static_cast<QWidget*>(edtcpf)};
    }
    const db::Field cartao = query1->field(QStringLiteral("NUMERO_CARTAO_PONTO"));
    if (!cartao.isNull())
        if (const std::optional<Outro> outro =
                outroFuncionario(QStringLiteral("NUMERO_CARTAO_PONTO"), cartao.asInt()))
            return std::pair{recusa(QStringLiteral("O cartão ponto ") + QString::number(cartao.asInt()), *outro),
                             static_cast<QWidget*>(edtnumero_cartao_ponto)};
    return std::nullopt;
}

bool Tfrmcad_funcionario::verificarCampos()
{
    if (!TfrmCadastroFiscal::verificarCampos())
        return false;
    // A CPF refused when its field was left never reaches the table.
    if (!ConferirCpfAoGravar(*this, edtcpf, cpfInvalido))
        return false;
    if (const auto recusa = numeroDeOutro()) {
        MensagemAtencao(recusa->first);
        focar(recusa->second);
        return false;
    }
    const db::Field usuario = query1->field(QStringLiteral("USUARIO_SISTEMA"));
    if (!usuario.isNull())
        if (const auto recusa = usuarioDeOutro(usuario.value())) {
            MensagemAtencao(*recusa);
            focar(edtusuario_sistema->codeEdit());
            return false;
        }
    return true;
}

void Tfrmcad_funcionario::excluirDetalhes(db::Transaction& tr)
{
    // The warnings go with their employee, in the same commit.
    dbadvertencia->cancelar();
    db::Query q(tr, QStringLiteral("DELETE FROM FUNCIONARIO_ADVERTENCIA WHERE EMPRESA = :EMPRESA AND FUNCIONARIO = :CADASTRO"));
    q.setInt(QStringLiteral("EMPRESA"), EmpresaAtual);
    q.setInt(QStringLiteral("CADASTRO"), query1->field(QStringLiteral("CADASTRO")).asInt());
    q.execute();
}

void Tfrmcad_funcionario::aposGravar(const QVariant& codigo)
{
    const ui::Trigger origem = origemGravacao();
    if (origem == ui::Trigger::Button || origem == ui::Trigger::Key)
        oferecerImpressao(codigo.toInt());
}

void Tfrmcad_funcionario::oferecerImpressao(int codigo)
{
    OferecerImpressaoCadastro(*this, codigo, QStringLiteral("Desejas Imprimir o Cadastro do Funcionário ? "), &Tfrmimprimir_dos::btnficha_funcionarioClick);
}

void Tfrmcad_funcionario::imprimir()
{
    dsquery->storeAll();
    if (!GravarAntesDaGrade(*this))
        return;
    oferecerImpressao(query1->field(QStringLiteral("CADASTRO")).asInt());
}

bool Tfrmcad_funcionario::screenMayClose()
{
    // A screen never shown a row has nothing to lose.
    return !linhaMostrada_ || ConfirmarFechamentoCadastro(*this, carregados_, ModoCadastro == 1);
}

void Tfrmcad_funcionario::screenClosing()
{
    dbadvertencia->cancelar();
    TfrmCadastroFiscal::screenClosing();
}
