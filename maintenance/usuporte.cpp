#include "maintenance/usuporte.h"
#include "services/numeracao.h"

#include "frames/formularios.h"
#include "frames/usenha.h"
#include "maintenance/dialogos_manutencao.h"
#include "maintenance/usenha_suporte.h"
#include "services/contato_suporte.h"
#include "services/globais.h"
#include "services/udm.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "platform/ui/elided_label.h"

#include <QApplication>
#include <QDateTime>
#include <QFormLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QShowEvent>
#include <QStatusBar>
#include <QTimer>
#include <QVBoxLayout>

namespace {

const QString LoginIntervencao = QStringLiteral("Intervenção Técnica");

// The tools that are screens of their own, by the class the form opener
// knows; "" marks an item kept in the menu that does nothing.
struct ItemMenu {
    const char* caption;
    const char* classe; // nullptr: separator
};

constexpr ItemMenu cnpjCpf[] = {
    {"Clientes...", "Tfrmsuporte_mascara_cnpj_cliente"},
    {"Fornecedores...", "Tfrmsuporte_mascara_cnpj_fornecedor"},
    {"Funcionários...", "Tfrmsuporte_mascara_cnpj_funcionario"},
    {"Representantes do Fornecedores...", "Tfrmsuporte_mascara_cnpj_representante_compra"},
    {"Transportadoras...", "Tfrmsuporte_mascara_cnpj_transportadora"},
    {"Vendedores / Representantes...", "Tfrmsuporte_mascara_cnpj_vendedor"},
};
constexpr ItemMenu fones[] = {
    {"Cadastro de Cliente...", "Tfrmsuporte_mascara_fone_cliente"},
    {"Cadastro de Fornecedor...", "Tfrmsuporte_mascara_fone_fornecedor"},
    {"Cadastro de Funcionário...", "Tfrmsuporte_mascara_fone_funcionario"},
    {"Cadastro de Representantes...", "Tfrmsuporte_mascara_fone_representante_compra"},
    {"Cadastro de Transportador...", "Tfrmsuporte_mascara_fone_transportadora"},
    {"Cadastro de Vendedor...", "Tfrmsuporte_mascara_fone_vendedor"},
};
constexpr ItemMenu ceps[] = {
    {"Cadastro de C&EP...", "Tfrmsuporte_mascara_cep"},
    {"Cadastro de &Cliente...", "Tfrmsuporte_mascara_cep_cliente"},
    {"Cadastro de &Fornecedor...", "Tfrmsuporte_mascara_cep_fornecedor"},
    {"Cadastro de Funcionário...", "Tfrmsuporte_mascara_cep_funcionario"},
    {"Cadastro de Representante...", "Tfrmsuporte_mascara_cep_representante_compra"},
    {"Cadastro de Transportador...", "Tfrmsuporte_mascara_cep_transportadora"},
    {"Cadastro de Vendedor...", "Tfrmsuporte_mascara_cep_vendedor"},
};
constexpr ItemMenu pedidos[] = {
    {"Baixa dos Pedidos de Venda por Previsão Entrega ...", "Tfrmsuporte_baixa_pedido_previsao"},
    {"Baixa dos Pedidos de Venda pelo Lote Fabricação ...", "Tfrmsuporte_baixa_pedido_lote"},
    {"Baixa dos Pedidos de Venda com base nos Controles Internos e NF'S...", "Tfrmsuporte_baixa_pedido_documentos"},
    {"-", nullptr},
    {"Incluir as 03 Observações no Pedido de Venda...", "Tfrmsuporte_observacoes_pedido"},
    {"Atualizar descrição dos produtos na tela de Pedidos de Clientes...", "Tfrmsuporte_descricao_pedido"},
};
constexpr ItemMenu notas[] = {
    {"Incluir as 03 Observações na Nota Fiscal de Venda...", "Tfrmsuporte_observacoes_nota"},
    {"Atualizar o campo Status_Faturamento na NFe...", "Tfrmsuporte_status_faturamento"},
    {"Corrigir chaves de acesso duplicadas...", "Tfrmsuporte_chaves_duplicadas"},
};
constexpr ItemMenu clientes[] = {
    {"Alterar Arquivos PDF das Consultas no Serasa para o formato novo...", "Tfrmsuporte_pdf_consultas"},
    {"Atualizar código da cidade na tabela CEP e no cadastro de Clientes...", ""},
};
constexpr ItemMenu produtos[] = {
    {"Incluir o SubConjunto dos Produtos...", ""},
    {"Alterar Código 1 do Produto...", ""},
    {"Alterar Código 1 do Material...", ""},
    {"Criar Múltiplo Codigo Barra...", ""},
    {"Gravar o Registro Inicial dos Produtos na tabela de Movimentação de Estoque", ""},
    {"-", nullptr},
    {"Acerto Mascara do cadastro da Estrutura de Materias...", ""},
    {"Importar o CEST da Classificação Fiscal para o Cadastro dos Produtos...", "Tfrmsuporte_cest_produtos"},
    {"Corrigir Tabela de Tempo por Setor", "Tfrmsuporte_tempo_setor"},
};
constexpr ItemMenu comissoes[] = {
    {"Acerto da Comissão dos Representantes ( Comissão Paga no Produto )...", "Tfrmsuporte_comissao_produto"},
    {"Calcula Comissão de Titulos que foram Baixados com Comissão Zerada na Liquidação...",
     "Tfrmsuporte_comissao_zerada"},
    {"Alterar Titulos com Comissão Liquidação para Liquidação Integral ( Cliente Específico )...",
     "Tfrmsuporte_comissao_integral"},
};
constexpr ItemMenu receberPeriodo[] = {
    {"Gerar Contas a Receber dos controles interno do período (08/05/2013 a 17/05/2013)",
     "Tfrmsuporte_receber_controles"},
    {"Gerar Contas a Receber das Receitas do período (08/05/2013 a 17/05/2013)", "Tfrmsuporte_receber_receitas"},
};
constexpr ItemMenu requisicao[] = {
    {"Buscar Descrição dos Produtos na Requisição de Materiais...", "Tfrmsuporte_descricao_requisicao"},
    {"Buscar Descrição dos Produtos na Requisição de Materiais por Cliente...",
     "Tfrmsuporte_descricao_requisicao_cliente"},
};
constexpr ItemMenu classificacao[] = {
    {"1 - Alterar Tamanho do Campo Cadastro para 25 Caracteres...", "Tfrmsuporte_classificacao_tamanho"},
    {"2 - Atualizar Classificação Fiscal no Cadastro de Produtos e Notas...", "Tfrmsuporte_classificacao_atualizar"},
    {"3 - Excluir Cadastros de Classificação Fiscal com o Formato Antigo...", "Tfrmsuporte_classificacao_excluir"},
};
constexpr ItemMenu usuarios[] = {
    {"Criptografar Senhas dos Usuários", "Tfrmsuporte_criptografar_senhas"},
    {"Decriptografar Senhas dos Usuários", "Tfrmsuporte_decriptografar_senhas"},
};
constexpr ItemMenu sped[] = {
    {"Juntar Matéria-Prima no Cadastro de Produtos...", "Tfrmsuporte_juntar_materia_prima"},
    {"-", nullptr},
    {"Gerar Código do Participante (Cliente e Fornecedor)...", "Tfrmsuporte_participante_sped"},
    {"-", nullptr},
    {"Gerar Vencimentos na Nota Fiscal de Compra...", "Tfrmsuporte_vencimentos_compra"},
    {"-", nullptr},
    {"Ratear Valor do Produtor nos Itens da Nota Fiscal de Venda...", "Tfrmsuporte_valor_produtor"},
    {"-", nullptr},
    {"Incluir a Mascara na Chave de Acesso da NFe/CTe...", "Tfrmsuporte_mascara_chave_acesso"},
};
constexpr ItemMenu arquivos[] = {
    {"Copiar arquivos XML do ACBrMonitor p/ a nova pasta", "Tfrmsuporte_copiar_xml"},
    {"Gravar no banco de dados o XML Autorizado", "Tfrmsuporte_gravar_xml"},
    {"Exportar Dados para Arquivo CSV", "Tfrmexportar_dados_csv"},
};
constexpr ItemMenu tesquena[] = {
    {"Exportar Pedidos de Venda Pendentes da empresa 2 para a 1...", "Tfrmsuporte_pedidos_empresa_2"},
    {"Eliminar contas a Receber Duplicados Empresa 2...", "Tfrmsuporte_receber_duplicados"},
    {"Eliminar contas a Pagar Duplicados Empresa 2...", "Tfrmsuporte_pagar_duplicados"},
    {"-", nullptr},
    {"Formar Cadastro de Clientes Unico entre as duas empresas...", "Tfrmsuporte_clientes_unicos"},
    {"Formar Cadastro de Fornecedores Unico entre as duas empresas...", "Tfrmsuporte_fornecedores_unicos"},
    {"Formar Cadastro de Transportadoras Unico entre as duas empresas...", "Tfrmsuporte_transportadoras_unicas"},
};

QAction* procurar(const QList<QAction*>& acoes, const QString& caption)
{
    for (QAction* a : acoes) {
        if (a->text() == caption)
            return a;
        if (a->menu())
            if (QAction* achada = procurar(a->menu()->actions(), caption))
                return achada;
    }
    return nullptr;
}

} // namespace

Tfrmsuporte::Tfrmsuporte(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmsuporte"));
    setWindowTitle(QStringLiteral("Suporte Técnico..."));
    TituloTelaAtiva = windowTitle();
    AbrirParametrosEmpresa();
    auto* layout = new QVBoxLayout(this);
    mm = new QMenuBar(this);
    mm->setObjectName(QStringLiteral("mm"));
    layout->setMenuBar(mm);
    auto* aviso = new QLabel(QStringLiteral("Ferramentas de Suporte Técnico.\nUtilize o menu acima."), this);
    aviso->setAlignment(Qt::AlignCenter);
    layout->addWidget(aviso, 1);

    gbprocessando = new QGroupBox(QStringLiteral("  Aguarde...  Processando Suporte Técnico"), this);
    gbprocessando->setObjectName(QStringLiteral("gbprocessando"));
    gbprocessando->setStyleSheet(QStringLiteral("QGroupBox { background: black; color: white; } "
                                                "QLabel { color: white; }"));
    auto* painel = new QFormLayout(gbprocessando);
    edtregistro = new QLineEdit(QStringLiteral("Todos os registro em atualização"), gbprocessando);
    edtregistro->setObjectName(QStringLiteral("edtregistro"));
    edtregistro->setReadOnly(true);
    edtarquivo = new QLineEdit(QStringLiteral("Todos os arquivos em atualização"), gbprocessando);
    edtarquivo->setObjectName(QStringLiteral("edtarquivo"));
    edtarquivo->setReadOnly(true);
    gg = new QProgressBar(gbprocessando);
    gg->setObjectName(QStringLiteral("gg"));
    gg->setStyleSheet(QStringLiteral("QProgressBar::chunk { background: blue; }"));
    painel->addRow(QStringLiteral("Registro..:"), edtregistro);
    painel->addRow(QStringLiteral("Arquivo...:"), edtarquivo);
    painel->addRow(gg);
    gbprocessando->hide();
    layout->addWidget(gbprocessando);

    sb = new QStatusBar(this);
    sb->setObjectName(QStringLiteral("sb"));
    sb->setSizeGripEnabled(false);
    sbhora = new QLabel(sb);
    sbhora->setFixedWidth(75);
    sbhora->setAlignment(Qt::AlignCenter);
    sbdata = new QLabel(sb);
    sbdata->setFixedWidth(70);
    sbdata->setAlignment(Qt::AlignCenter);
    // The support text scrolls: cut at the edge, without a mark.
    auto* texto = new ui::ElidedLabel(sb);
    texto->setElideMode(Qt::ElideNone);
    sbtexto = texto;
    sb->addWidget(sbhora);
    sb->addWidget(sbdata);
    sb->addWidget(sbtexto, 1);
    layout->addWidget(sb);
    sbtexto->setText(MontarTextoSuporte());

    montarMenu();

    Timer1 = new QTimer(this);
    Timer1->setInterval(300);
    connect(Timer1, &QTimer::timeout, this, &Tfrmsuporte::Timer1Timer);
    Timer1->start();
    Timer1Timer();
    resize(800, 500);
}

void Tfrmsuporte::montarMenu()
{
    const auto itens = [this](QMenu* menu, const auto& lista) {
        for (const ItemMenu& i : lista) {
            if (!i.classe) {
                menu->addSeparator();
                continue;
            }
            QAction* a = menu->addAction(QString::fromUtf8(i.caption));
            const QString classe = QString::fromUtf8(i.classe);
            if (classe.isEmpty())
                a->setEnabled(false); // kept in the menu, without a tool
            else
                connect(a, &QAction::triggered, this, [this, classe] { abrirFerramenta(classe); });
        }
    };
    const auto abre = [this](QMenu* menu, const QString& caption, const QString& classe) {
        QAction* a = menu->addAction(caption);
        connect(a, &QAction::triggered, this, [this, classe] { abrirFerramenta(classe); });
        return a;
    };
    const auto semAcao = [](QMenu* menu, const QString& caption) { menu->addAction(caption)->setEnabled(false); };

    QMenu* cadastro = mm->addMenu(QStringLiteral("&Cadastro"));
    abre(cadastro, QStringLiteral("Software House (Empresa Desenvolvedora)..."), QStringLiteral("Tfrmcad_software_house"));

    QMenu* tecnico = mm->addMenu(QStringLiteral("&Técnico"));
    connect(tecnico->addAction(QStringLiteral("Telas do Sistema...")), &QAction::triggered, this,
            &Tfrmsuporte::TelasdoSistema1Click);
    connect(tecnico->addAction(QStringLiteral("Módulos do Sistema...")), &QAction::triggered, this,
            &Tfrmsuporte::MdulosdoSistema1Click);
    tecnico->addSeparator();
    abre(tecnico, QStringLiteral("Campos da Carta de Correção do CTe.."), QStringLiteral("Tfrmcad_campos_carta_correcao_cte"));
    tecnico->addSeparator();
    SuporteTcnicoFTP1 = tecnico->addAction(QStringLiteral("Suporte Técnico ( FTP )..."));
    connect(SuporteTcnicoFTP1, &QAction::triggered, this, &Tfrmsuporte::SuporteTcnicoFTP1Click);
    SuporteTcnicoSQL1 = tecnico->addAction(QStringLiteral("Suporte Técnico ( SQL )..."));
    connect(SuporteTcnicoSQL1, &QAction::triggered, this, &Tfrmsuporte::SuporteTcnicoSQL1Click);

    QMenu* base = mm->addMenu(QStringLiteral("&Base de Dados"));
    QMenu* empresa = base->addMenu(QStringLiteral("Empresa"));
    abre(empresa, QStringLiteral("Duplicar Cadastro da Empresa \"1\"..."), QStringLiteral("Tfrmsuporte_duplicar_empresa"));
    abre(empresa, QStringLiteral("Exportação de Dados entre Empresas..."),
         QStringLiteral("Tfrmmov_exportacao_dados_entre_empresas_suporte"));
    base->addSeparator();
    abre(base, QStringLiteral("Limpa Log dos C.I..."), QStringLiteral("Tfrmsuporte_limpa_log_ci"));
    base->addSeparator();
    QMenu* mascaras = base->addMenu(QStringLiteral("Máscaras..."));
    itens(mascaras->addMenu(QStringLiteral("CNPJ / CPF...")), cnpjCpf);
    itens(mascaras->addMenu(QStringLiteral("Fone / Fax / Celular...")), fones);
    itens(mascaras->addMenu(QStringLiteral("CEP - Código de Endereçamento Postal...")), ceps);
    abre(mascaras, QStringLiteral("Acerto da Máscara do Plano de Contas..."), QStringLiteral("Tfrmsuporte_mascara_plano_contas"));
    abre(mascaras, QStringLiteral("Acerto de Máscara da Classificação fiscal dos Produto..."),
         QStringLiteral("Tfrmsuporte_mascara_classificacao"));
    base->addSeparator();
    itens(base->addMenu(QStringLiteral("&Pedidos de Vendas...")), pedidos);
    itens(base->addMenu(QStringLiteral("Notas Fiscais...")), notas);
    base->addSeparator();
    itens(base->addMenu(QStringLiteral("Clientes")), clientes);
    QMenu* compras = base->addMenu(QStringLiteral("Compras..."));
    AcertodaEstruturadosMateriais1 = abre(compras, QStringLiteral("Acerto da Estrutura dos Materiais..."),
                                          QStringLiteral("Tfrmmov_acerto_estrutura_materia_prima"));
    abre(compras, QStringLiteral("Acerto do Ultimo Custo dos Materiais pelas Compras por Periodo..."),
         QStringLiteral("Tfrmsuporte_ultimo_custo_materiais"));
    itens(base->addMenu(QStringLiteral("Produtos/Materiais")), produtos);
    QMenu* financeiro = base->addMenu(QStringLiteral("Financeiro"));
    AcertodoPlanodeContasDespesaContasaPagar1 =
        abre(financeiro, QStringLiteral("Acerto do Plano de Contas ( Despesa && Contas a Pagar )..."),
             QStringLiteral("Tfrmmov_acerto_plano_contas_contas_pagar"));
    AcertodoCentrodeCusto1 =
        abre(financeiro, QStringLiteral("Acerto do Centro de Custo..."), QStringLiteral("Tfrmmov_acerto_centro_custo"));
    semAcao(financeiro, QStringLiteral("Atualização do Plano de Contas no Contas a Receber ( NF/CI/PV)..."));
    abre(financeiro, QStringLiteral("Acerta saldo IT_CONTA na Ordem de Data e Numero ( Lançamento Retroativo ) ..."),
         QStringLiteral("Tfrmsuporte_saldo_it_conta"));
    itens(base->addMenu(QStringLiteral("Comissões")), comissoes);
    QMenu* spedUnidades = base->addMenu(QStringLiteral("SPED Fiscal..."));
    abre(spedUnidades, QStringLiteral("Importar Unidades dos Produtos para o Cadastro de Unidades..."),
         QStringLiteral("Tfrmsuporte_unidades_produtos"));
    base->addSeparator();
    itens(base->addMenu(QStringLiteral("Contas a Receber do Período")), receberPeriodo);
    itens(base->addMenu(QStringLiteral("Requisição de Materiais")), requisicao);
    abre(base, QStringLiteral("Buscar Referência dos Produtos no Orçamento..."), QStringLiteral("Tfrmsuporte_referencia_orcamento"));
    base->addSeparator();
    itens(base->addMenu(QStringLiteral("Cadastro de Classificação Fiscal")), classificacao);
    base->addSeparator();
    itens(base->addMenu(QStringLiteral("Usuários")), usuarios);

    itens(mm->addMenu(QStringLiteral("SPED FISCAL")), sped);
    itens(mm->addMenu(QStringLiteral("Arquivos")), arquivos);
    itens(mm->addMenu(QStringLiteral("Tesquena")), tesquena);
    QMenu* plano = mm->addMenu(QStringLiteral("Plano Contas"));
    abre(plano, QStringLiteral("Acerto da Máscara do Plano de Contas"), QStringLiteral("Tfrmsuporte_nivel5_plano_contas"));
    Sair1 = mm->addAction(QStringLiteral("&Sair"));
    connect(Sair1, &QAction::triggered, this, &QDialog::close);
}

QAction* Tfrmsuporte::item(const QString& caption) const
{
    return procurar(mm->actions(), caption);
}

void Tfrmsuporte::Timer1Timer()
{
    const QDateTime agora = QDateTime::currentDateTime();
    sbhora->setText(agora.toString(QStringLiteral("hh:mm:ss")));
    sbdata->setText(agora.toString(QStringLiteral("dd/MM/yyyy")));
    sbtexto->setText(RotacionarTextoSuporte(sbtexto->text()));
}

void Tfrmsuporte::showEvent(QShowEvent* evento)
{
    QDialog::showEvent(evento);
    VerificarAcessoNaPrimeiraVez(this, verificado_);
}

void Tfrmsuporte::keyReleaseEvent(QKeyEvent* evento)
{
    if (evento->key() == Qt::Key_F2) {
        abrirFerramenta(QStringLiteral("Tfrmcons_historico_cliente"));
        return;
    }
    QDialog::keyReleaseEvent(evento);
}

void Tfrmsuporte::abrirFerramenta(const QString& classe)
{
    RestaurarTelaAtiva restaurar{windowTitle()};
    if (const FabricaFerramentaSuporte* ferramenta = FerramentaSuporteRegistrada(classe)) {
        ExecutarFerramenta((*ferramenta)());
        return;
    }
    AbrirFormulario(classe, nullptr, true);
}

void Tfrmsuporte::abrirComSenha(const QString& classe)
{
    const bool aceita = PedirSenhaSuporte(LoginIntervencao);
    TituloTelaAtiva = windowTitle();
    if (aceita)
        abrirFerramenta(classe);
}

void Tfrmsuporte::TelasdoSistema1Click() { abrirComSenha(QStringLiteral("Tfrmcad_tela_sistema")); }
void Tfrmsuporte::MdulosdoSistema1Click() { abrirComSenha(QStringLiteral("Tfrmcad_modulo_sistema")); }
void Tfrmsuporte::SuporteTcnicoFTP1Click() { abrirComSenha(QStringLiteral("Tfrmftp")); }
void Tfrmsuporte::SuporteTcnicoSQL1Click() { abrirFerramenta(QStringLiteral("Tfrmsql")); }

int Tfrmsuporte::ExecutarFerramenta(const FerramentaSuporte& ferramenta)
{
    return ExecutarFerramentaSuporte(*dm, ferramenta, this, windowTitle());
}

void Tfrmsuporte::iniciar(const QString& arquivo, int total)
{
    gbprocessando->show();
    edtarquivo->setText(arquivo);
    gg->setRange(0, qMax(total, 0));
    gg->setValue(0);
    gbprocessando->repaint();
    QApplication::processEvents();
}

void Tfrmsuporte::avancar(const QString& registro)
{
    if (!registro.isEmpty())
        edtregistro->setText(registro);
    gg->setValue(qMin(gg->value() + 1, gg->maximum()));
    QApplication::processEvents();
}

void Tfrmsuporte::terminar()
{
    gbprocessando->hide();
}
