#include "maintenance/passos_legado.h"

#include "maintenance/catalogo_legado.h"
#include "platform/db/query.h"
#include "services/parsis_colunas.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QSet>

#include <memory>
#include <utility>

namespace {

const char* const Descricoes[] = {
    "Tomador do CT-e e divisão dos tributos aproximados",
    "Endossos, documentos de exportação, renegociação, CEST e CENQ, controle interno de entrada",
    "Reduções de PIS/COFINS, consumo agrícola, fornecedores das solicitações de compra",
    "Situação dos títulos a pagar, ordens de compra simples, motivos de desoneração do ICMS",
    "Veículos, tipos de inscrição estadual, recebedor e anulação do CT-e, registro de entrada, estoque",
    "Textos do funcionário, motivo de perda do orçamento, descrições da embalagem",
    "Impostos manuais e DIFA ST nas naturezas de operação",
    "Anexos do pedido de compra e local de entrega",
    "Transferência de cheques entre empresas, código numérico dos documentos eletrônicos, CEST",
    "Alíquota reduzida do DIFAL",
    "Unidades de compra do produto",
    "Parâmetros de venda e de produção",
    "Parcelas da nota fiscal e placas do motorista",
    "Mala direta, pesos unitários dos itens da nota, incidência de PIS e COFINS",
    "Certificado digital, e-mail por usuário, inutilização de numeração",
    "Tempos por setor, diferimento do ICMS, baixa de corte",
    "Percentuais de combustível e tolerância da quantidade de compra",
    "Produto predominante e carregamento do MDF-e, medidas do orçamento",
    "Comprovante de entrega do CT-e",
    "Itens entre notas e pedidos, composição base do orçamento, exames do funcionário",
    "Desconto de IPI da SUFRAMA e número dos documentos de despesa",
    "Segunda forma dos tempos por setor, juros do boleto",
    "Incidências da SUFRAMA, totais de desconto, diferimento, forma de pagamento do boleto",
    "Orçamentos por montagem e planilha de custo",
    "Sequência das montagens e tributos da planilha de custo",
    "Vales-pedágio e chaves opcionais das montagens",
    "Peso da ordem de produção e setores das composições",
    "Nota fiscal de compra",
    "Advertências do funcionário",
    "Notas referenciadas do CT-e",
    "Forma de pagamento negociada dos títulos a pagar",
    "Manifestação do destinatário das notas recebidas",
    "Conta e datas de exame",
    "Serviços das montagens",
    "Benefícios fiscais",
    "Formas de pagamento eletrônicas",
    "Totais dos depósitos de cheques",
    "Retenção do imposto de renda",
    "Desoneração do ICMS por item",
    "Vencimentos do pedido de venda, centros de custo das compras",
    "Configuração das CFOP de entrada",
    "Valor de desconto da nota, nome do motorista, centros de custo múltiplos",
};

QString marca(const char* tabela, const char* campo)
{
    return QString::fromUtf8(tabela) + QLatin1Char('.') + QString::fromUtf8(campo);
}

// ---- catalogue checks inside a data transaction ----

bool existeColuna(db::Transaction& tr, const QString& tabela, const QString& campo)
{
    db::Query q(tr, QStringLiteral("SELECT 1 FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = :T AND RDB$FIELD_NAME = :C"));
    q.setString("T", tabela);
    q.setString("C", campo);
    q.open();
    return !q.eof();
}

bool existeTabela(db::Transaction& tr, const QString& tabela)
{
    db::Query q(tr, QStringLiteral("SELECT 1 FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = :T"));
    q.setString("T", tabela);
    q.open();
    return !q.eof();
}

// Every "TABELA.CAMPO" named exists: an older table may lack what a rule reads.
bool tem(db::Transaction& tr, std::initializer_list<const char*> colunas)
{
    for (const char* c : colunas) {
        const QString tc = QString::fromUtf8(c);
        if (!existeColuna(tr, tc.section(QLatin1Char('.'), 0, 0), tc.section(QLatin1Char('.'), 1)))
            return false;
    }
    return true;
}

void executar(db::Transaction& tr, const QString& sql, const QMap<QString, QString>& valores = {})
{
    db::Query q(tr, sql);
    for (auto v = valores.cbegin(); v != valores.cend(); ++v)
        q.setString(v.key(), v.value());
    q.execute();
}

// ---- structure ----

void registrarPulo(OperacoesEsquema& a, const QString& oque)
{
    a.RegistrarLinhaLog(QStringLiteral("Não incluído (fora do layout deste programa): ") + oque);
}

// The program's definition of a column the table lacks; empty when the table
// is missing, already has it or the program does not define it (logged).
QString definicaoAAdicionar(OperacoesEsquema& a, const QString& tabela, const QString& campo)
{
    if (!a.TabelaExiste(tabela) || a.CampoExiste(tabela, campo))
        return {};
    const QString definicao = a.DefinicaoColunaEsquema(tabela, campo);
    if (definicao.isEmpty())
        registrarPulo(a, tabela + QLatin1Char('.') + campo);
    return definicao;
}

// Adds the column with the program's definition of it; true when added.
bool adicionarColuna(OperacoesEsquema& a, const QString& tabela, const QString& campo)
{
    const QString definicao = definicaoAAdicionar(a, tabela, campo);
    if (definicao.isEmpty())
        return false;
    a.Marcar(tabela + QLatin1Char('.') + campo);
    a.ExecutarDDL(QStringLiteral("ALTER TABLE ") + tabela + QStringLiteral(" ADD ") + definicao + QStringLiteral("\r\n"));
    return true;
}

// A column of a table the program does not define (kept with its data):
// added with the catalogue's type.
void adicionarColunaLegado(OperacoesEsquema& a, const QString& tabela, const QString& campo, const QString& tipo)
{
    if (a.TabelaExiste(tabela) && !a.CampoExiste(tabela, campo))
        a.ExecutarDDL(QStringLiteral("ALTER TABLE ") + tabela + QStringLiteral(" ADD ") + campo + QLatin1Char(' ') + tipo
                      + QStringLiteral("\r\n"));
}

// The blocks the earlier system ran from script lines of their own wrote
// lines of their own to the log, which the support looks for: a line and a
// dashed one when done, or the line of an object the database had, why, and
// a dashed one.
struct LinhasBloco {
    const char* objeto;
    const char* feito;
    int tracosFeito;
    const char* fimFeito;
    const char* existente;
    int tracosExistente;
    const char* fimExistente;
};

const LinhasBloco BlocosProprios[] = {
    {"TRIGGER PAGAR_01", " Alteração trigger PAGAR_01 <concluido> ", 38, " ", "Alteração trigger PAGAR_01 ja existe. ", 37, " "},
    {"PRODUTO_TEMPO_SETOR", " Tabela PRODUTO_TEMPO_SETOR <concluido>        ", 38, "        ",
     "A Tabela PRODUTO_TEMPO_SETOR <ja existe>   ", 40, "   "},
    {"IT_ORDEM_PRODUCAO_SETOR", " Tabela IT_ORDEM_PRODUCAO_SETOR <concluido> ", 42, " ",
     "A Tabela IT_ORDEM_PRODUCAO_SETOR <ja existe> ", 44, " "},
};

void registrarBloco(OperacoesEsquema& a, const QString& objeto, bool feito, const QString& motivo = {})
{
    for (const LinhasBloco& b : BlocosProprios) {
        if (objeto != QLatin1String(b.objeto))
            continue;
        const QString tracos(feito ? b.tracosFeito : b.tracosExistente, QLatin1Char('-'));
        if (feito) {
            a.RegistrarLinhaLog(QString::fromUtf8(b.feito));
            a.RegistrarLinhaLog(QLatin1Char(' ') + tracos + QString::fromUtf8(b.fimFeito));
        } else {
            a.RegistrarLinhaLog(QString::fromUtf8(b.existente));
            a.RegistrarLinhaLog(motivo);
            a.RegistrarLinhaLog(tracos + QString::fromUtf8(b.fimExistente));
        }
    }
}

void criarTabelas(OperacoesEsquema& a, int passo)
{
    for (const TabelaLegado& t : TabelasLegado()) {
        const QString nome = QString::fromUtf8(t.nome);
        if (t.passo != passo)
            continue;
        if (a.TabelaExiste(nome)) {
            registrarBloco(a, nome, false,
                           QStringLiteral("A tabela %1 já existe no banco de dados; o seu layout é mantido.").arg(nome));
            continue;
        }
        if (!a.TabelaNoEsquema(nome)) {
            registrarPulo(a, nome);
            continue;
        }
        a.Marcar(nome);
        a.CompletarTabela(nome);
        registrarBloco(a, nome, true);
    }
}

// A timestamp the program keeps as a day: the engine cannot change the type
// in place, so the column is taken over by one of the program's type.
void ajustarParaData(OperacoesEsquema& a, const QString& tabela, const QString& campo)
{
    SubstituirColuna(a, tabela, campo,
                     a.TipoCampo(tabela, campo) == QLatin1String("TIMESTAMP")
                         && a.DefinicaoColunaEsquema(tabela, campo).contains(QLatin1String(" DATE")),
                     QStringLiteral("CAST(%1 AS DATE)"));
}

// Columns the program defines and a table lacks, gathered table by table and
// added in one statement per table: the engine keeps at most 255 formats of a
// table, and an earlier system's table gains a hundred columns and more in
// one step. Each column's mark goes with its table's statement.
class ColunasAdicionadas {
public:
    void incluir(OperacoesEsquema& a, const QString& tabela, const QString& campo)
    {
        const QString definicao = definicaoAAdicionar(a, tabela, campo);
        if (definicao.isEmpty())
            return;
        if (!tabelas_.contains(tabela))
            tabelas_ << tabela;
        QList<std::pair<QString, QString>>& colunas = colunas_[tabela];
        for (const auto& c : std::as_const(colunas))
            if (c.first == campo)
                return;
        colunas.append({campo, definicao});
    }
    void adicionar(OperacoesEsquema& a)
    {
        for (const QString& tabela : std::as_const(tabelas_)) {
            QStringList clausulas;
            for (const auto& [campo, definicao] : std::as_const(colunas_[tabela])) {
                a.Marcar(tabela + QLatin1Char('.') + campo);
                clausulas << QStringLiteral("ADD ") + definicao;
            }
            a.ExecutarDDL(QStringLiteral("ALTER TABLE ") + tabela + QLatin1Char(' ') + clausulas.join(QStringLiteral(", "))
                          + QStringLiteral("\r\n"));
        }
        tabelas_.clear();
        colunas_.clear();
    }

private:
    QStringList tabelas_;
    QHash<QString, QList<std::pair<QString, QString>>> colunas_;
};

void adicionarColunas(OperacoesEsquema& a, int passo)
{
    // Columns of their own first, then the groups whose first column may
    // come later in the catalogue.
    ColunasAdicionadas novas;
    for (const ColunaLegado& c : ColunasLegado())
        if (c.passo == passo && c.gatilho == Gatilho::QuandoAdicionada)
            novas.incluir(a, QString::fromUtf8(c.tabela), QString::fromUtf8(c.campo));
    novas.adicionar(a);
    for (const ColunaLegado& c : ColunasLegado())
        if (c.passo == passo && c.gatilho == Gatilho::QuandoAdicionada && QLatin1String(c.tipo) == QLatin1String("TIMESTAMP"))
            ajustarParaData(a, QString::fromUtf8(c.tabela), QString::fromUtf8(c.campo));
    for (const ColunaLegado& c : ColunasLegado())
        if (c.passo == passo && (c.gatilho == Gatilho::PrimeiraDoGrupo || c.gatilho == Gatilho::TabelaCriada)
            && a.Marcado(QString::fromUtf8(c.grupo)))
            novas.incluir(a, QString::fromUtf8(c.tabela), QString::fromUtf8(c.campo));
    novas.adicionar(a);
}

void alargarColunas(OperacoesEsquema& a, int passo)
{
    for (const LarguraLegado& l : LargurasLegado()) {
        const QString tabela = QString::fromUtf8(l.tabela);
        const QString campo = QString::fromUtf8(l.campo);
        if (l.passo != passo || !a.CampoExiste(tabela, campo) || a.TipoCampo(tabela, campo) != QLatin1String("String"))
            continue;
        if (a.DefinicaoColunaEsquema(tabela, campo).isEmpty()) {
            registrarPulo(a, tabela + QLatin1Char('.') + campo);
            continue;
        }
        if (l.somenteDe && a.TamanhoCampo(tabela, campo) != l.somenteDe)
            continue;
        a.AlterarTipoCampo(campo, tabela, QStringLiteral("VARCHAR"), QString::number(l.tamanho));
    }
}

// A column the program no longer has goes; one it still defines stays.
void excluirColuna(OperacoesEsquema& a, const QString& tabela, const QString& campo)
{
    if (a.CampoExiste(tabela, campo) && a.DefinicaoColunaEsquema(tabela, campo).isEmpty())
        a.ExcluirCampo(campo, tabela);
}

// Old column taken over by a new one: add, copy, drop. A run cut short
// repeats the copy, which gives the same values, before the drop.
void assumirColuna(OperacoesEsquema& a, const QString& tabela, const QString& antiga, const QString& nova)
{
    if (!a.CampoExiste(tabela, antiga))
        return;
    adicionarColuna(a, tabela, nova);
    if (!a.CampoExiste(tabela, nova))
        return;
    a.ExecutarDDL(QStringLiteral("UPDATE ") + tabela + QStringLiteral(" SET ") + nova + QStringLiteral(" = ") + antiga
                  + QStringLiteral(" WHERE ") + antiga + QStringLiteral(" IS NOT NULL\r\n"));
    a.ExcluirCampo(antiga, tabela);
}

// ---- data ----

QString definicaoParsisInicial(db::Transaction& tr, const QString& campo, QString* condicao, bool* copia)
{
    for (const parsis::DefinicaoColuna& d : parsis::Colunas) {
        if (QString::fromUtf8(d.nome.data(), static_cast<qsizetype>(d.nome.size())) != campo)
            continue;
        *condicao = d.inicialSeVazio ? QStringLiteral(" WHERE ") + campo + QStringLiteral(" IS NULL") : QString();
        if (!d.inicialDe.empty()) {
            const bool texto = d.tipo == parsis::TipoColuna::Texto || d.tipo == parsis::TipoColuna::Flag;
            QStringList origens;
            for (const QString& o : QString::fromUtf8(d.inicialDe.data(), static_cast<qsizetype>(d.inicialDe.size()))
                                        .split(QLatin1Char(' '), Qt::SkipEmptyParts))
                if (existeColuna(tr, QStringLiteral("PARSIS"), o))
                    origens << (texto ? QStringLiteral("NULLIF(TRIM(%1), '')").arg(o) : o);
            if (texto)
                origens << QStringLiteral("''");
            *copia = true;
            if (origens.isEmpty())
                return {};
            return origens.size() == 1 ? origens.front() : QStringLiteral("COALESCE(") + origens.join(QStringLiteral(", ")) + QLatin1Char(')');
        }
        *copia = false;
        return QString::fromUtf8(d.inicial.data(), static_cast<qsizetype>(d.inicial.size()));
    }
    return {};
}

// The first values of the columns this step added.
void primeirosValores(db::Transaction& tr, int passo, const QSet<QString>& marcas)
{
    for (const ColunaLegado& c : ColunasLegado()) {
        if (c.passo != passo || !marcas.contains(marca(c.tabela, c.campo)))
            continue;
        const QString tabela = QString::fromUtf8(c.tabela);
        const QString campo = QString::fromUtf8(c.campo);
        QString valor = QString::fromUtf8(c.primeiroValor);
        QString condicao;
        bool copia = valor.startsWith(QLatin1Char('='));
        if (copia)
            valor = valor.mid(1);
        if (*c.condicao)
            condicao = QStringLiteral(" WHERE ") + QString::fromUtf8(c.condicao);
        if (tabela == QLatin1String("PARSIS"))
            valor = definicaoParsisInicial(tr, campo, &condicao, &copia);
        if (valor.isEmpty() || valor == QLatin1String("?"))
            continue;
        // A copy needs its source: an older table may lack it.
        if (copia && !valor.contains(QLatin1Char('(')) && !existeColuna(tr, tabela, valor))
            continue;
        const QString set = QStringLiteral("UPDATE ") + tabela + QStringLiteral(" SET ") + campo + QStringLiteral(" = ");
        if (valor == QLatin1String("''"))
            executar(tr, set + QStringLiteral("''") + condicao);
        else if (copia)
            executar(tr, set + valor + condicao);
        else
            executar(tr, set + QStringLiteral(":VALOR") + condicao, {{QStringLiteral("VALOR"), valor}});
    }
}

// Reference rows go in only where their key is missing: rows a user edited stay.
void inserirSeAusente(db::Transaction& tr, const QString& tabela, const QStringList& colunas, const QStringList& chave,
                      const QStringList& valores)
{
    QStringList params, onde;
    QMap<QString, QString> binds;
    for (int i = 0; i < colunas.size(); ++i) {
        params << QLatin1Char(':') + colunas[i];
        binds.insert(colunas[i], valores[i]);
    }
    for (const QString& k : chave)
        onde << QStringLiteral("X.%1 = :%1").arg(k);
    executar(tr,
             QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM RDB$DATABASE WHERE NOT EXISTS (SELECT 1 FROM %1 X WHERE %4)")
                 .arg(tabela, colunas.join(QStringLiteral(", ")), params.join(QStringLiteral(", ")), onde.join(QStringLiteral(" AND "))),
             binds);
}

void motivosDesoneracao(db::Transaction& tr)
{
    if (!tem(tr, {"MOTIVO_DESONERACAO_ICMS.DESCRICAO", "MOTIVO_DESONERACAO_ICMS.INATIVO", "IT_MOTIVO_DESONERACAO_ICMS.TRIBUTO_ICMS"}))
        return;
    struct Motivo {
        int cadastro;
        const char* descricao;
        std::vector<int> tributos;
    };
    static const std::vector<Motivo> motivos = {
        {1, "TÁXI", {40, 41, 50}},
        {3, "PRODUTOR AGROPECUÁRIO", {20, 40, 41, 50, 70, 90}},
        {4, "FROTISTA/LOCADORA", {40, 41, 50}},
        {5, "DIPLOMÁTICO/CONSULAR", {40, 41, 50}},
        {6, "UTILITÁRIOS E MOTOCICLETAS DA AMAZÔNIA OCIDENTAL E ÁREAS DE LIVRE COMÉRCIO", {30, 40, 41, 50}},
        {7, "SUFRAMA", {30, 40, 41, 50}},
        {8, "VENDA A ÓRGÃO PÚBLICO", {40, 41, 50}},
        {9, "OUTROS", {20, 30, 40, 41, 50, 70, 90}},
        {10, "DEFICIENTE CONDUTOR", {40, 41, 50}},
        {11, "DEFICIENTE NÃO CONDUTOR", {40, 41, 50}},
        {12, "ÓRGÃO DE FOMENTO E DESENVOLVIMENTO AGROPECUÁRIO", {20, 70, 90}},
    };
    for (const Motivo& m : motivos) {
        inserirSeAusente(tr, QStringLiteral("MOTIVO_DESONERACAO_ICMS"),
                         {QStringLiteral("CADASTRO"), QStringLiteral("DESCRICAO"), QStringLiteral("INATIVO")},
                         {QStringLiteral("CADASTRO")},
                         {QString::number(m.cadastro), QString::fromUtf8(m.descricao), QStringLiteral("1")});
        for (std::size_t i = 0; i < m.tributos.size(); ++i)
            inserirSeAusente(tr, QStringLiteral("IT_MOTIVO_DESONERACAO_ICMS"),
                             {QStringLiteral("CADASTRO"), QStringLiteral("SEQ"), QStringLiteral("TRIBUTO_ICMS")},
                             {QStringLiteral("CADASTRO"), QStringLiteral("SEQ")},
                             {QString::number(m.cadastro), QString::number(i + 1), QString::number(m.tributos[i])});
    }
}

void modalidadesFrete(db::Transaction& tr)
{
    if (!tem(tr, {"MODALIDADE_FRETE.DESCRICAO", "MODALIDADE_FRETE.INDICADOR_TIPO_FRETE", "MODALIDADE_FRETE.INATIVO"}))
        return;
    const std::vector<std::tuple<int, const char*, int>> linhas = {
        {0, "CONTRATAÇÃO DO FRETE POR CONTA DO REMETENTE (CIF)", 0},
        {1, "CONTRATAÇÃO DO FRETE POR CONTA DO DESTINATÁRIO (FOB)", 1},
        {2, "CONTRATAÇÃO DO FRETE POR CONTA DE TERCEIROS", 2},
        {3, "TRANSPORTE PRÓPRIO POR CONTA DO REMETENTE", 3},
        {4, "TRANSPORTE PRÓPRIO POR CONTA DO DESTINATÁRIO", 4},
        {9, "SEM OCORRÊNCIA DE TRANSPORTE", 9},
    };
    for (const auto& [cadastro, descricao, indicador] : linhas)
        inserirSeAusente(tr, QStringLiteral("MODALIDADE_FRETE"),
                         {QStringLiteral("CADASTRO"), QStringLiteral("DESCRICAO"), QStringLiteral("INDICADOR_TIPO_FRETE"),
                          QStringLiteral("INATIVO")},
                         {QStringLiteral("CADASTRO")},
                         {QString::number(cadastro), QString::fromUtf8(descricao), QString::number(indicador), QStringLiteral("1")});
}

void cidade(db::Transaction& tr, const QString& cadastro, const QString& nome, const QString& estado, const QString& ibge)
{
    inserirSeAusente(tr, QStringLiteral("CIDADE"),
                     {QStringLiteral("CADASTRO"), QStringLiteral("NOME"), QStringLiteral("ESTADO"), QStringLiteral("CODIGO_ESTADO_IBGE"),
                      QStringLiteral("PAIS")},
                     {QStringLiteral("CADASTRO")}, {cadastro, nome, estado, ibge, QStringLiteral("1058")});
}

// ---- the steps' own rules ----

using Marcas = QSet<QString>;

void estruturaPasso(OperacoesEsquema& a, int n)
{
    const QString ct = QStringLiteral("CONHECIMENTO_TRANSPORTE");
    switch (n) {
    case 4:
        // The payable titles' situation: from here on a title without one
        // takes the first (the layout completion finds it installed).
        if (a.CampoExiste(QStringLiteral("PAGAR"), QStringLiteral("SITUACAO_TITULO"))) {
            a.ExecutarDDL(ComandoObjetoEsquema(QStringLiteral("TRIGGER PAGAR_01")));
            registrarBloco(a, QStringLiteral("TRIGGER PAGAR_01"), true);
        }
        break;
    case 1:
        // The service taker: the old code column keeps its data under a new
        // name, and the taker's own columns come with it.
        if (a.CampoExiste(ct, QStringLiteral("TOMADOR_SERVICO")) && !a.CampoExiste(ct, QStringLiteral("TIPO_TOMADOR_SERVICO"))) {
            a.RenomearCampo(QStringLiteral("TOMADOR_SERVICO"), QStringLiteral("TIPO_TOMADOR_SERVICO"), ct);
            a.Marcar(ct + QStringLiteral(".TOMADOR_SERVICO"));
        }
        if (a.Marcado(ct + QStringLiteral(".TOMADOR_SERVICO")))
            for (const ColunaLegado& c : ColunasLegado())
                if (c.passo == 1 && QLatin1String(c.tabela) == ct && c.gatilho == Gatilho::Regra)
                    adicionarColuna(a, ct, QString::fromUtf8(c.campo));
        // The approximate tax burden: the old value becomes the national
        // share, then the old column goes.
        for (const auto& [tabela, antiga, nova] : {std::tuple{"NOTA", "VALOR_IMPOSTO", "VALOR_IMPOSTO_NACIONAL"},
                                                   std::tuple{"IT_NOTA", "ALIQUOTA_IMPOSTO", "ALIQUOTA_IMPOSTO_NACIONAL"},
                                                   std::tuple{"IT_NOTA", "VALOR_IMPOSTO", "VALOR_IMPOSTO_NACIONAL"}}) {
            const QString t = QString::fromUtf8(tabela);
            if (!a.CampoExiste(t, QString::fromUtf8(antiga)))
                continue;
            if (a.Marcado(marca(tabela, nova)))
                a.ExecutarDDL(QStringLiteral("UPDATE %1 SET %2 = %3\r\n").arg(t, QString::fromUtf8(nova), QString::fromUtf8(antiga)));
            excluirColuna(a, t, QString::fromUtf8(antiga));
        }
        break;
    case 2: {
        const QString doc = QStringLiteral("DOCUMENTO_EXPORTACAO");
        if (a.CampoExiste(doc, QStringLiteral("VESSEL")) && a.TipoCampo(doc, QStringLiteral("VESSEL")) == QLatin1String("String"))
            a.RenomearCampo(QStringLiteral("VESSEL"), QStringLiteral("VESSEL_NAME"), doc);
        adicionarColuna(a, doc, QStringLiteral("VESSEL_NAME"));
        adicionarColuna(a, doc, QStringLiteral("VESSEL"));
        // Customer remarks widened in place: the text stays where it is.
        if (a.TamanhoCampo(QStringLiteral("CLIENTE"), QStringLiteral("OBSERVACAO")) == 240)
            a.AlterarTipoCampo(QStringLiteral("OBSERVACAO"), QStringLiteral("CLIENTE"), QStringLiteral("VARCHAR"), QStringLiteral("1000"));
        // Production remarks of the order become a text blob (no direct
        // change of type exists): a new column, the copy, the old one
        // dropped, the new one renamed. Each stage finds where a cut run left.
        const QString pv = QStringLiteral("PEDIDO_VENDA");
        const QString obs = QStringLiteral("OBSERVACAO_PRODUCAO");
        const QString blob = QStringLiteral("OBSERVACAO_BLOB");
        if (a.TipoCampo(pv, obs) == QLatin1String("String") || a.CampoExiste(pv, blob)) {
            if (!a.CampoExiste(pv, blob))
                a.ExecutarDDL(QStringLiteral("ALTER TABLE PEDIDO_VENDA ADD OBSERVACAO_BLOB BLOB SUB_TYPE TEXT\r\n"));
            if (a.CampoExiste(pv, obs)) {
                a.ExecutarDDL(QStringLiteral("UPDATE PEDIDO_VENDA SET OBSERVACAO_BLOB = OBSERVACAO_PRODUCAO\r\n"));
                a.ExcluirCampo(obs, pv);
            }
            a.RenomearCampo(blob, obs, pv);
        }
        break;
    }
    case 5: {
        // Billing date as a timestamp, the same way as the remarks above.
        const QString pv = QStringLiteral("PEDIDO_VENDA");
        if (a.TipoCampo(pv, QStringLiteral("DATA_FATURAMENTO")) == QLatin1String("Date"))
            a.RenomearCampo(QStringLiteral("DATA_FATURAMENTO"), QStringLiteral("DATA_FATURAMENTO_OLD"), pv);
        if (a.CampoExiste(pv, QStringLiteral("DATA_FATURAMENTO_OLD")))
            assumirColuna(a, pv, QStringLiteral("DATA_FATURAMENTO_OLD"), QStringLiteral("DATA_FATURAMENTO"));
        // Job applications: the old title kept under its new name, and
        // the new text column receives it.
        const QString se = QStringLiteral("SOLICITACAO_EMPREGO");
        if (a.CampoExiste(se, QStringLiteral("CARGO_PRETENDIDO")) && !a.CampoExiste(se, QStringLiteral("CARGO_PRETENDIDO_OLD"))) {
            a.RenomearCampo(QStringLiteral("CARGO_PRETENDIDO"), QStringLiteral("CARGO_PRETENDIDO_OLD"), se);
            a.Marcar(se + QStringLiteral(".CARGO_PRETENDIDO"));
        }
        if (a.Marcado(se + QStringLiteral(".CARGO_PRETENDIDO")))
            adicionarColunaLegado(a, se, QStringLiteral("CARGO_PRETENDIDO"), QStringLiteral("VARCHAR(80)"));
        // Annulment and substitution data of the CT-e under their new names.
        for (const auto& [nova, antiga] : {std::pair{"CHAVE_ACESSO_CTE_ORIGINAL", "IDENTIFICACAO_XML_CTE_SUBSTIT"},
                                           std::pair{"CNPJ_CPF_NF_ANULACAO", "CNPJ_EMITENTE_DOC_ANULACAO"},
                                           std::pair{"MODELO_NF_ANULACAO", "MODELO_DOCUMENTO_ANULACAO"},
                                           std::pair{"SERIE_NF_ANULACAO", "SERIE_DOCUMENTO_ANULACAO"},
                                           std::pair{"NUMERO_NF_ANULACAO", "NUMERO_DOCUMENTO_ANULACAO"},
                                           std::pair{"VALOR_NF_ANULACAO", "VALOR_DOCUMENTO_ANULACAO"}})
            assumirColuna(a, ct, QString::fromUtf8(antiga), QString::fromUtf8(nova));
        break;
    }
    case 7:
        excluirColuna(a, QStringLiteral("IT_REQUISICAO_MATERIAL_CLIENTE"), QStringLiteral("EQUIPAMENTO"));
        break;
    case 14:
        // A 12-long CIOT number is widened (with the widths); a missing one added.
        adicionarColuna(a, ct, QStringLiteral("NUMERO_CIOT"));
        break;
    case 15:
        excluirColuna(a, QStringLiteral("PARSIS"), QStringLiteral("USA_PERCENTUAL_FATURAMENTO_PV"));
        break;
    case 22:
        ConverterTempoSetor(a);
        break;
    case 25:
        for (const char* tabela : {"IT_ORCAMENTO_MONTAGEM_CORTE", "IT_ORCAMENTO_MONTAGEM_PECAS"})
            adicionarColuna(a, QString::fromUtf8(tabela), QStringLiteral("SEQ"));
        break;
    case 26:
        // Optional assembly keys: the NOT NULL mark goes where the
        // program's layout has none.
        for (const auto& [tabela, campo] : {std::pair{"IT_ORCAMENTO_MONTAGEM_CORTE", "PRODUTO_MONTAGEM"},
                                            std::pair{"IT_ORCAMENTO_MONTAGEM_CORTE", "SEQ"},
                                            std::pair{"IT_ORCAMENTO_MONTAGEM_PECAS", "PRODUTO_MONTAGEM"},
                                            std::pair{"IT_ORCAMENTO_MONTAGEM_PECAS", "SEQ"}}) {
            const QString t = QString::fromUtf8(tabela), c = QString::fromUtf8(campo);
            const QString definicao = a.DefinicaoColunaEsquema(t, c);
            if (!a.CampoExiste(t, c) || definicao.isEmpty() || definicao.contains(QLatin1String("NOT NULL")))
                continue;
            if (a.CampoObrigatorio(t, c))
                a.ExecutarDDL(QStringLiteral("ALTER TABLE %1 ALTER %2 DROP NOT NULL\r\n").arg(t, c));
        }
        break;
    case 28:
        excluirColuna(a, QStringLiteral("PARSIS"), QStringLiteral("USA_DATA_VENC_PEDIDO_COMPRA"));
        break;
    default:
        break;
    }
}

void dadosPasso(db::Transaction& tr, int n, const Marcas& m)
{
    auto marcado = [&m](const char* t, const char* c) { return m.contains(marca(t, c)); };
    switch (n) {
    case 2: {
        for (const char* tabela : {"NATUREZA_OPERACAO", "IT_NOTA"})
            if (marcado(tabela, "CENQ") && existeColuna(tr, QString::fromUtf8(tabela), QStringLiteral("TRIBUTO_IPI")))
                executar(tr, QStringLiteral("UPDATE %1 SET CENQ = '999' WHERE TRIBUTO_IPI IS NOT NULL AND TRIM(TRIBUTO_IPI) <> ''")
                                 .arg(QString::fromUtf8(tabela)));
        // Natures of CFOP 1405 and 2405 copied to 1403 and 2403 where no
        // company has the new code, the old one then made inactive.
        static const QStringList colunas = {
            QStringLiteral("DESCRICAO"), QStringLiteral("DESCRICAO_NOTA_FISCAL"), QStringLiteral("LEGISLACAO"),
            QStringLiteral("INCIDE_IPI"), QStringLiteral("INCIDE_ICMS"), QStringLiteral("CREDITO_DEBITO_IPI"),
            QStringLiteral("CREDITO_DEBITO_ICMS"), QStringLiteral("GERA_DUPLICATA"), QStringLiteral("GERA_COMISSAO"),
            QStringLiteral("DESCONTO_ICMS_SUFRAMA"), QStringLiteral("CONSIGNACAO"), QStringLiteral("TIPO"),
            QStringLiteral("INATIVO"), QStringLiteral("TRIBUTO"), QStringLiteral("GERA_FATURAMENTO_OPERACIONAL"),
            QStringLiteral("TIPO_OPERACAO_MERCADORIA"), QStringLiteral("NOTA_FISCAL_EXPORTACAO"), QStringLiteral("INCIDE_PIS_COFINS"),
            QStringLiteral("INCIDE_SUBSTITUICAO_TRIBUTARIA"), QStringLiteral("MOVIMENTA_ESTOQUE"), QStringLiteral("CONTROLA_ESTOQUE"),
            QStringLiteral("GERA_CREDITO_DEBITO_PIS"), QStringLiteral("GERA_CREDITO_DEBITO_COFINS"), QStringLiteral("TRIBUTO_IPI"),
            QStringLiteral("TRIBUTO_PIS"), QStringLiteral("TRIBUTO_COFINS"), QStringLiteral("TRIBUTO_SIMPLES_NACIONAL"),
            QStringLiteral("USA_NOTA_FISCAL_REFERENCIADA"), QStringLiteral("GERA_CREDITO_DEBITO_ST"), QStringLiteral("GERA_BONIFICACAO"),
            QStringLiteral("UTILIZA_PRECO_CUSTO"), QStringLiteral("NOTA_FISCAL_IMPORTACAO"), QStringLiteral("DEVOLUCAO")};
        QStringList destino, origem;
        for (const QString& c : colunas) {
            if (!existeColuna(tr, QStringLiteral("NATUREZA_OPERACAO"), c))
                continue;
            destino << c;
            if (c == QLatin1String("LEGISLACAO"))
                origem << QStringLiteral("NULLIF(N.LEGISLACAO, 0)");
            else if (c.startsWith(QLatin1String("TRIBUTO_")))
                origem << QStringLiteral("NULLIF(TRIM(N.%1), '')").arg(c);
            else
                origem << QStringLiteral("N.") + c;
        }
        if (!tem(tr, {"NATUREZA_OPERACAO.INATIVO"}))
            break;
        for (const auto& [velho, novo] : {std::pair{"1405", "1403"}, std::pair{"2405", "2403"}}) {
            std::vector<std::pair<int, QString>> antigas;
            {
                db::Query q(tr, QStringLiteral("SELECT EMPRESA, CADASTRO FROM NATUREZA_OPERACAO WHERE CADASTRO STARTING WITH :C "
                                               "ORDER BY EMPRESA, CADASTRO"));
                q.setString("C", QString::fromUtf8(velho));
                q.open();
                for (; !q.eof(); q.next())
                    antigas.emplace_back(q.field("EMPRESA").asInt(), q.field("CADASTRO").asString());
            }
            for (const auto& [empresa, cadastro] : antigas) {
                const QString codigo = QString::fromUtf8(novo) + cadastro.mid(4, 2);
                db::Query existe(tr, QStringLiteral("SELECT 1 FROM NATUREZA_OPERACAO WHERE CADASTRO = :C"));
                existe.setString("C", codigo);
                existe.open();
                if (!existe.eof())
                    continue;
                db::Query ins(tr, QStringLiteral("INSERT INTO NATUREZA_OPERACAO (EMPRESA, CADASTRO, %1) SELECT N.EMPRESA, :NOVO, %2 "
                                                 "FROM NATUREZA_OPERACAO N WHERE N.EMPRESA = :EMPRESA AND N.CADASTRO = :VELHO")
                                      .arg(destino.join(QStringLiteral(", ")), origem.join(QStringLiteral(", "))));
                ins.setString("NOVO", codigo);
                ins.setInt("EMPRESA", empresa);
                ins.setString("VELHO", cadastro);
                ins.execute();
                db::Query inativa(tr, QStringLiteral("UPDATE NATUREZA_OPERACAO SET INATIVO = '2' WHERE EMPRESA = :EMPRESA AND CADASTRO = :VELHO"));
                inativa.setInt("EMPRESA", empresa);
                inativa.setString("VELHO", cadastro);
                inativa.execute();
            }
        }
        break;
    }
    case 3:
        if (marcado("IT_SOLICITACAO_ORDEM_COMPRA", "DESCRICAO_MATERIA_PRIMA")
            && tem(tr, {"IT_SOLICITACAO_ORDEM_COMPRA.UNIDADE_MATERIA_PRIMA", "IT_SOLICITACAO_ORDEM_COMPRA.MATERIA_PRIMA",
                        "PRODUTO.DESCRICAO", "PRODUTO.UNIDADE"}))
            executar(tr, QStringLiteral("UPDATE IT_SOLICITACAO_ORDEM_COMPRA I SET "
                                        "I.DESCRICAO_MATERIA_PRIMA = (SELECT P.DESCRICAO FROM PRODUTO P WHERE P.EMPRESA = I.EMPRESA "
                                        "AND P.CADASTRO = I.MATERIA_PRIMA), "
                                        "I.UNIDADE_MATERIA_PRIMA = (SELECT P.UNIDADE FROM PRODUTO P WHERE P.EMPRESA = I.EMPRESA "
                                        "AND P.CADASTRO = I.MATERIA_PRIMA)"));
        break;
    case 4:
        motivosDesoneracao(tr);
        break;
    case 5: {
        // State registration of the customers, then the documents that copy it.
        if (marcado("CLIENTE", "TIPO_IE") && tem(tr, {"CLIENTE.CNPJ_CPF", "CLIENTE.IE_RG"})) {
            if (existeColuna(tr, QStringLiteral("CLIENTE"), QStringLiteral("CONSUMIDOR_FINAL")))
                executar(tr, QStringLiteral("UPDATE CLIENTE SET CONSUMIDOR_FINAL = '2' WHERE CONSUMIDOR_FINAL = '1' "
                                            "AND CHAR_LENGTH(TRIM(CNPJ_CPF)) = 14"));
            // The literals of a CASE come out blank-padded to the longest: trimmed.
            executar(tr, QStringLiteral("UPDATE CLIENTE SET TIPO_IE = TRIM(CASE WHEN CHAR_LENGTH(TRIM(CNPJ_CPF)) = 18 THEN "
                                        "CASE WHEN UPPER(TRIM(IE_RG)) IN ('ISENTO', 'ISENTA') THEN 'ISENTO' ELSE 'CONTRIBUINTE' END "
                                        "ELSE 'NÃO CONTRIBUINTE' END)"));
        }
        const QString cliente = QStringLiteral("(SELECT FIRST 1 C.%1 FROM CLIENTE C WHERE C.EMPRESA = T.EMPRESA AND C.CADASTRO = T.%2)");
        for (const auto& [coluna, origem, parte] : {std::tuple{"CONSUMIDOR_FINAL", "CONSUMIDOR_FINAL", "REMETENTE"},
                                                    std::tuple{"TIPO_IE_REMETENTE", "TIPO_IE", "REMETENTE"},
                                                    std::tuple{"TIPO_IE_DESTINATARIO", "TIPO_IE", "DESTINATARIO"},
                                                    std::tuple{"TIPO_IE_TOMADOR", "TIPO_IE", "TOMADOR"},
                                                    std::tuple{"TIPO_IE_EXPEDIDOR", "TIPO_IE", "EMISSOR_DOC_ANTERIOR"},
                                                    std::tuple{"FANTASIA_DESTINATARIO", "FANTASIA", "DESTINATARIO"},
                                                    std::tuple{"FANTASIA_TOMADOR", "FANTASIA", "TOMADOR"},
                                                    std::tuple{"FANTASIA_EXPEDIDOR", "FANTASIA", "EMISSOR_DOC_ANTERIOR"}})
            if (marcado("CONHECIMENTO_TRANSPORTE", coluna)
                && existeColuna(tr, QStringLiteral("CONHECIMENTO_TRANSPORTE"), QString::fromUtf8(parte))
                && existeColuna(tr, QStringLiteral("CLIENTE"), QString::fromUtf8(origem)))
                executar(tr, QStringLiteral("UPDATE CONHECIMENTO_TRANSPORTE T SET T.%1 = ").arg(QString::fromUtf8(coluna))
                                 + cliente.arg(QString::fromUtf8(origem), QString::fromUtf8(parte)));
        if (marcado("CONHECIMENTO_TRANSPORTE", "TIPO_IE_ENTREGA")
            && tem(tr, {"CONHECIMENTO_TRANSPORTE.CNPJ_CPF_ENTREGA", "CLIENTE.TIPO_IE", "CLIENTE.CNPJ_CPF"}))
            executar(tr, QStringLiteral("UPDATE CONHECIMENTO_TRANSPORTE T SET T.TIPO_IE_ENTREGA = (SELECT FIRST 1 C.TIPO_IE FROM CLIENTE C "
                                        "WHERE C.EMPRESA = T.EMPRESA AND C.CNPJ_CPF = T.CNPJ_CPF_ENTREGA ORDER BY C.CADASTRO) "
                                        "WHERE T.CNPJ_CPF_ENTREGA IS NOT NULL"));
        if (marcado("NOTA", "ARQUIVO_XML_CANCELAMENTO") && tem(tr, {"NOTA.ARQUIVO_XML", "NOTA.STATUS"}))
            executar(tr, QStringLiteral("UPDATE NOTA SET ARQUIVO_XML_CANCELAMENTO = ARQUIVO_XML "
                                        "WHERE STATUS = 'Cancelada' AND ARQUIVO_XML IS NOT NULL"));
        if (marcado("IT_ORCAMENTO", "NATUREZA_OPERACAO") && tem(tr, {"ORCAMENTO.NATUREZA_OPERACAO"}))
            executar(tr, QStringLiteral("UPDATE IT_ORCAMENTO I SET I.NATUREZA_OPERACAO = (SELECT O.NATUREZA_OPERACAO FROM ORCAMENTO O "
                                        "WHERE O.EMPRESA = I.EMPRESA AND O.NUMERO = I.NUMERO)"));
        if (marcado("PARSIS", "AMBIENTE_NFE")) {
            if (tem(tr, {"PARSIS.TIPO_IMPRESSAO_DANFE"}))
                executar(tr, QStringLiteral("UPDATE PARSIS SET TIPO_IMPRESSAO_DANFE = 'Retrato'"));
            if (tem(tr, {"IT_NOTA_CARTA_CORRECAO.IDENTIFICACAO_XML", "IT_NOTA_CARTA_CORRECAO.SERIE", "NOTA.IDENTIFICACAO_XML"}))
                executar(tr, QStringLiteral("UPDATE IT_NOTA_CARTA_CORRECAO C SET C.IDENTIFICACAO_XML = (SELECT N.IDENTIFICACAO_XML "
                                            "FROM NOTA N WHERE N.EMPRESA = C.EMPRESA AND N.SERIE = C.SERIE AND N.NUMERO = C.NUMERO)"));
        }
        // Once only: in this program "Impressão DOS" is a company setting, and
        // a reset on every run would undo the choice made after the upgrade.
        if (existeColuna(tr, QStringLiteral("PARSIS"), QStringLiteral("IMPRESSAO_DOS")))
            executar(tr, QStringLiteral("UPDATE PARSIS SET IMPRESSAO_DOS = '1' WHERE IMPRESSAO_DOS = '2'"));
        modalidadesFrete(tr);
        motivosDesoneracao(tr);
        if (tem(tr, {"TRIBUTO.DESCRICAO"})) {
            inserirSeAusente(tr, QStringLiteral("TRIBUTO"), {QStringLiteral("EMPRESA"), QStringLiteral("CADASTRO"), QStringLiteral("DESCRICAO")},
                             {QStringLiteral("EMPRESA"), QStringLiteral("CADASTRO")},
                             {QStringLiteral("1"), QStringLiteral("600"), QStringLiteral("PROD. IMP. SEM SIMILAR NAC. TRIBUTADO.")});
            inserirSeAusente(tr, QStringLiteral("TRIBUTO"), {QStringLiteral("EMPRESA"), QStringLiteral("CADASTRO"), QStringLiteral("DESCRICAO")},
                             {QStringLiteral("EMPRESA"), QStringLiteral("CADASTRO")},
                             {QStringLiteral("1"), QStringLiteral("700"), QStringLiteral("PROD. IMP. SEM SIMILAR NAC. DE TERC. TRIBUTADO.")});
        }
        if (existeTabela(tr, QStringLiteral("PARAMETRO_SISTEMA")))
            executar(tr, QStringLiteral("INSERT INTO PARAMETRO_SISTEMA (CADASTRO) SELECT 1 FROM RDB$DATABASE "
                                        "WHERE NOT EXISTS (SELECT 1 FROM PARAMETRO_SISTEMA WHERE CADASTRO = 1)"));
        // The update folder comes with the update server's columns; a folder
        // the installation set already stays.
        if (marcado("PARAMETRO_SISTEMA", "ENDERECO_FTP") && tem(tr, {"PARAMETRO_SISTEMA.DIRETORIO_FTP"}))
            executar(tr, QStringLiteral("UPDATE PARAMETRO_SISTEMA SET DIRETORIO_FTP = :DIRETORIO "
                                        "WHERE DIRETORIO_FTP IS NULL OR TRIM(DIRETORIO_FTP) = ''"),
                     {{QStringLiteral("DIRETORIO"), QStringLiteral("/ftp/Duzadora/Upgrade/Firebird/Industria/Projeto")}});
        break;
    }
    case 13:
        if (m.contains(QStringLiteral("IT_MOTORISTA_PLACA")) && tem(tr, {"MOTORISTA.PLACA", "IT_MOTORISTA_PLACA.REBOQUE"}))
            // The plate list holds 8 characters, as every plate column; a
            // longer plate of the earlier system stays in the driver's own
            // column instead of stopping the upgrade.
            executar(tr, QStringLiteral("INSERT INTO IT_MOTORISTA_PLACA (EMPRESA, CADASTRO, PLACA, REBOQUE) "
                                        "SELECT EMPRESA, CADASTRO, TRIM(PLACA), '1' FROM MOTORISTA WHERE PLACA IS NOT NULL "
                                        "AND TRIM(PLACA) <> '' AND CHAR_LENGTH(TRIM(PLACA)) <= 8"));
        break;
    case 14:
        // The support contact row exists; its data are the installation's own.
        if (existeTabela(tr, QStringLiteral("SOFTWARE_HOUSE")))
            executar(tr, QStringLiteral("INSERT INTO SOFTWARE_HOUSE (CADASTRO) SELECT 1 FROM RDB$DATABASE "
                                        "WHERE NOT EXISTS (SELECT 1 FROM SOFTWARE_HOUSE WHERE CADASTRO = 1)"));
        for (const char* peso : {"BRUTO", "LIQUIDO"})
            if (m.contains(QStringLiteral("IT_NOTA.PESO_%1_UNITARIO").arg(QString::fromUtf8(peso)))
                && existeColuna(tr, QStringLiteral("IT_NOTA"), QStringLiteral("PESO_") + QString::fromUtf8(peso))
                && tem(tr, {"IT_NOTA.QUANTIDADE"}))
                executar(tr, QStringLiteral("UPDATE IT_NOTA SET PESO_%1_UNITARIO = CASE WHEN PESO_%1 > 0 AND QUANTIDADE > 0 "
                                            "THEN PESO_%1 / QUANTIDADE ELSE 0 END")
                                 .arg(QString::fromUtf8(peso)));
        for (const char* tabela : {"TRIBUTO_PIS", "TRIBUTO_COFINS"})
            if (marcado(tabela, "INCIDE"))
                executar(tr, QStringLiteral("UPDATE %1 SET INCIDE = '2' WHERE CADASTRO IN ('01', '02', '03', '50', '51', '52', '53', "
                                            "'54', '55', '56', '60', '61', '62', '63', '64', '65', '66', '67')")
                                 .arg(QString::fromUtf8(tabela)));
        break;
    case 18:
        if (tem(tr, {"CIDADE.NOME", "CIDADE.ESTADO", "CIDADE.CODIGO_ESTADO_IBGE", "CIDADE.PAIS"}))
            cidade(tr, QStringLiteral("4314548"), QStringLiteral("PINTO BANDEIRA"), QStringLiteral("RS"), QStringLiteral("43"));
        break;
    case 20:
        if (tem(tr, {"CIDADE.NOME", "CIDADE.ESTADO", "CIDADE.CODIGO_ESTADO_IBGE", "CIDADE.PAIS"}))
            cidade(tr, QStringLiteral("2206720"), QStringLiteral("NAZARIA"), QStringLiteral("PI"), QStringLiteral("22"));
        break;
    case 23:
        for (const char* tabela : {"IT_NOTA", "IT_PEDIDO_VENDA"})
            if (marcado(tabela, "DESCONTO_IPI_TOTAL") && existeColuna(tr, QString::fromUtf8(tabela), QStringLiteral("DESCONTO_ICMS"))
                && existeColuna(tr, QString::fromUtf8(tabela), QStringLiteral("DESCONTO_PIS_COFINS"))
                && existeColuna(tr, QString::fromUtf8(tabela), QStringLiteral("DESCONTO_IPI")))
                executar(tr, QStringLiteral("UPDATE %1 SET DESCONTO_ICMS_TOTAL = DESCONTO_ICMS, DESCONTO_PIS_COFINS_TOTAL = "
                                            "DESCONTO_PIS_COFINS, DESCONTO_IPI_TOTAL = DESCONTO_IPI WHERE DESCONTO_ICMS > 0")
                                 .arg(QString::fromUtf8(tabela)));
        break;
    case 25:
        for (const auto& [tabela, origem] : {std::pair{"IT_ORCAMENTO_MONTAGEM_CORTE", "SEQ_ORCAMENTO_MONTAGEM_CORTE"},
                                             std::pair{"IT_ORCAMENTO_MONTAGEM_PECAS", "SEQ_ORCAMENTO_MONTAGEM_PECAS"}})
            if (marcado(tabela, "SEQ") && existeColuna(tr, QString::fromUtf8(tabela), QString::fromUtf8(origem)))
                executar(tr, QStringLiteral("UPDATE %1 SET SEQ = %2").arg(QString::fromUtf8(tabela), QString::fromUtf8(origem)));
        break;
    case 32:
        // Number and series of the document from its access key.
        if (marcado("REGISTRO_NF_DESTINADA", "NUMERO_NOTA_FISCAL") && tem(tr, {"REGISTRO_NF_DESTINADA.CHAVE_ACESSO"}))
            executar(tr, QStringLiteral("UPDATE REGISTRO_NF_DESTINADA SET NUMERO_NOTA_FISCAL = SUBSTRING(CHAVE_ACESSO FROM 26 FOR 9) "
                                        "WHERE CHAVE_ACESSO SIMILAR TO '[0-9]{44}'"));
        if (marcado("REGISTRO_NF_DESTINADA", "SERIE_NOTA_FISCAL") && tem(tr, {"REGISTRO_NF_DESTINADA.CHAVE_ACESSO"}))
            executar(tr, QStringLiteral("UPDATE REGISTRO_NF_DESTINADA SET SERIE_NOTA_FISCAL = SUBSTRING(CHAVE_ACESSO FROM 23 FOR 3) "
                                        "WHERE CHAVE_ACESSO SIMILAR TO '[0-9]{44}'"));
        if (marcado("ENTRADA", "CHAVE_ACESSO") && existeColuna(tr, QStringLiteral("ENTRADA"), QStringLiteral("IDENTIFICACAO_XML")))
            // Only a key: an identification that is no 44 digits without its
            // blanks (a prefix, other separators) leaves the key empty.
            executar(tr, QStringLiteral("UPDATE ENTRADA SET CHAVE_ACESSO = REPLACE(IDENTIFICACAO_XML, ' ', '') "
                                        "WHERE REPLACE(IDENTIFICACAO_XML, ' ', '') SIMILAR TO '[0-9]{44}'"));
        break;
    case 42:
        if (marcado("REGISTRO_ENTRADA", "NOME_MOTORISTA") && tem(tr, {"REGISTRO_ENTRADA.MOTORISTA", "MOTORISTA.NOME"}))
            executar(tr, QStringLiteral("UPDATE REGISTRO_ENTRADA R SET R.NOME_MOTORISTA = (SELECT M.NOME FROM MOTORISTA M "
                                        "WHERE M.EMPRESA = R.EMPRESA AND M.CADASTRO = R.MOTORISTA)"));
        break;
    default:
        break;
    }
}

// A database this program made or upgraded before has its own steps
// recorded: the earlier system's steps have nothing to bring it, and their
// corrections of that system's data must not touch its rows.
bool bancoDoPrograma(OperacoesEsquema& a)
{
    db::Transaction tr(a.banco(), db::readCommittedReadOnly());
    db::Query q(tr, QStringLiteral("SELECT FIRST 1 1 FROM ATUALIZACAO_ESQUEMA WHERE PASSO NOT STARTING WITH 'legado-' "
                                   "AND PASSO NOT STARTING WITH 'SQL:' AND PASSO <> :EXECUCAO"));
    q.setString("EXECUCAO", PassoExecucao);
    q.open();
    return !q.eof();
}

struct EstadoPasso {
    Marcas marcas;
    bool doPrograma = false;
};

PassoAtualizacao passo(int n)
{
    // What the structure found reaches the data work of the same run.
    auto estado = std::make_shared<EstadoPasso>();
    PassoAtualizacao p;
    p.id = QStringLiteral("legado-%1").arg(n, 2, 10, QLatin1Char('0'));
    p.descricao = QString::fromUtf8(Descricoes[n - 1]);
    p.estrutura = [n, estado](OperacoesEsquema& a) {
        estado->doPrograma = bancoDoPrograma(a);
        if (!estado->doPrograma) {
            criarTabelas(a, n);
            adicionarColunas(a, n);
            estruturaPasso(a, n);
            alargarColunas(a, n);
        }
        estado->marcas = a.Marcas();
    };
    p.dados = [n, estado](db::Transaction& tr) {
        if (estado->doPrograma)
            return;
        primeirosValores(tr, n, estado->marcas);
        dadosPasso(tr, n, estado->marcas);
    };
    return p;
}

} // namespace

void CorrecoesCadaExecucao(db::Transaction& tr)
{
    if (existeColuna(tr, QStringLiteral("IT_NOTA_CARTA_CORRECAO"), QStringLiteral("STATUS")))
        executar(tr, QStringLiteral("UPDATE IT_NOTA_CARTA_CORRECAO SET STATUS = 'CCE Autorizada' WHERE STATUS = 'CCE Autorizado'"));
    if (existeColuna(tr, QStringLiteral("IT_PEDIDO_COMPRA"), QStringLiteral("A_FATURAR")))
        executar(tr, QStringLiteral("UPDATE IT_PEDIDO_COMPRA SET A_FATURAR = 0 WHERE A_FATURAR > 0"));
    // The ICMS relief reasons a user emptied come back, with their situations anew.
    if (existeTabela(tr, QStringLiteral("MOTIVO_DESONERACAO_ICMS"))) {
        db::Query q(tr, QStringLiteral("SELECT COUNT(*) FROM MOTIVO_DESONERACAO_ICMS"));
        q.open();
        if (q.field(0).asInt() == 0) {
            if (existeTabela(tr, QStringLiteral("IT_MOTIVO_DESONERACAO_ICMS")))
                executar(tr, QStringLiteral("DELETE FROM IT_MOTIVO_DESONERACAO_ICMS"));
            motivosDesoneracao(tr);
        }
    }
    // Invoices without a state-registration type take their customer's.
    if (tem(tr, {"NOTA.TIPO_IE", "NOTA.CLIENTE", "CLIENTE.TIPO_IE"}))
        executar(tr, QStringLiteral("UPDATE NOTA T SET T.TIPO_IE = (SELECT FIRST 1 C.TIPO_IE FROM CLIENTE C "
                                    "WHERE C.EMPRESA = T.EMPRESA AND C.CADASTRO = T.CLIENTE) WHERE T.TIPO_IE IS NULL OR T.TIPO_IE = ''"));
}

void ConverterTempoSetor(OperacoesEsquema& a)
{
    // Sector times in their second form (numbered rows): the rows are
    // copied aside and counted before the old table goes.
    const QString t = QStringLiteral("PRODUTO_TEMPO_SETOR");
    const QString copia = QStringLiteral("PRODUTO_TEMPO_SETOR_COPIA");
    if (a.TabelaExiste(t) && !a.CampoExiste(t, QStringLiteral("SEQ"))) {
        if (!a.TabelaExiste(copia)) {
            a.ExecutarDDL(QStringLiteral("CREATE TABLE PRODUTO_TEMPO_SETOR_COPIA (EMPRESA INTEGER, PRODUTO INTEGER, SEQ INTEGER, "
                                         "SETOR VARCHAR(2), TEMPO DOUBLE PRECISION)\r\n"));
            a.ExecutarDDL(QStringLiteral("INSERT INTO PRODUTO_TEMPO_SETOR_COPIA (EMPRESA, PRODUTO, SEQ, SETOR, TEMPO) "
                                         "SELECT EMPRESA, PRODUTO, ROW_NUMBER() OVER (PARTITION BY EMPRESA, PRODUTO ORDER BY SETOR), "
                                         "SETOR, TEMPO FROM PRODUTO_TEMPO_SETOR\r\n"));
        }
        int antes = 0, copiadas = 0;
        {
            db::Transaction tr(a.banco());
            db::Query q(tr, QStringLiteral("SELECT (SELECT COUNT(*) FROM PRODUTO_TEMPO_SETOR), "
                                           "(SELECT COUNT(*) FROM PRODUTO_TEMPO_SETOR_COPIA) FROM RDB$DATABASE"));
            q.open();
            antes = q.field(0).asInt();
            copiadas = q.field(1).asInt();
        }
        if (antes != copiadas) {
            a.RegistrarLinhaLog(QStringLiteral("A Tabela PRODUTO_TEMPO_SETOR não pôde ser substituída: a cópia tem %1 de %2 linhas.")
                                       .arg(copiadas)
                                       .arg(antes));
            throw ErroAtualizacao(QStringLiteral("legado-22"),
                                  QStringLiteral("A Tabela PRODUTO_TEMPO_SETOR não pôde ser substituída; as linhas ficaram na tabela antiga."));
        }
        a.ExecutarDDL(QStringLiteral("DROP TABLE PRODUTO_TEMPO_SETOR\r\n"));
    }
    if (a.TabelaExiste(copia)) {
        if (!a.TabelaExiste(t))
            a.CompletarTabela(t);
        a.ExecutarDDL(QStringLiteral("INSERT INTO PRODUTO_TEMPO_SETOR (EMPRESA, PRODUTO, SEQ, SETOR, TEMPO) "
                                     "SELECT EMPRESA, PRODUTO, SEQ, SETOR, TEMPO FROM PRODUTO_TEMPO_SETOR_COPIA C "
                                     "WHERE NOT EXISTS (SELECT 1 FROM PRODUTO_TEMPO_SETOR P WHERE P.EMPRESA = C.EMPRESA "
                                     "AND P.PRODUTO = C.PRODUTO AND P.SEQ = C.SEQ)\r\n"));
        a.ExecutarDDL(QStringLiteral("DROP TABLE PRODUTO_TEMPO_SETOR_COPIA\r\n"));
    }
}

std::vector<PassoAtualizacao> PassosLegado()
{
    std::vector<PassoAtualizacao> passos;
    for (int n = 1; n <= 42; ++n)
        passos.push_back(passo(n));
    return passos;
}
