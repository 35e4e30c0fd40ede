#include <algorithm>
#include "tests/support/validador_fiscal/validador_fiscal.h"

#include "tests/support/validador_fiscal/leiautes_efd_texto.h"

#include <QRegularExpression>

#include <set>
#include <stdexcept>

namespace validador {

namespace {

const QString kOrdemBlocos = QStringLiteral("0BCDEGHK19");

qint64 centavos(const QString& v)
{
    if (v.isEmpty())
        return 0;
    QString t = v;
    const int virgula = t.indexOf(QLatin1Char(','));
    QString inteira = virgula < 0 ? t : t.left(virgula);
    QString frac = virgula < 0 ? QString() : t.mid(virgula + 1);
    frac = (frac + QStringLiteral("00")).left(2);
    const bool negativo = inteira.startsWith(QLatin1Char('-'));
    if (negativo)
        inteira.remove(0, 1);
    const qint64 c = inteira.toLongLong() * 100 + frac.toLongLong();
    return negativo ? -c : c;
}

QDate dataEfd(const QString& v)
{
    return QDate::fromString(v, QStringLiteral("ddMMyyyy"));
}

struct Linha {
    int numero = 0;
    QString registro;
    QStringList campos; // campos[0] is REG
};

class Validacao {
public:
    Validacao(const QByteArray& conteudo, ModoValidacao modo) : modo_(modo) { ler(conteudo); }

    std::vector<Achado> executar()
    {
        if (linhas_.empty()) {
            achar(0, {}, {}, QStringLiteral("LAY-VAZIO"), QStringLiteral("arquivo vazio"));
            return achados_;
        }
        escolherLeiaute();
        if (!leiaute_)
            return achados_;
        campos();
        hierarquia();
        blocos();
        contagens();
        referencias();
        documentos();
        analiticos();
        blocosHK1();
        return achados_;
    }

private:
    void achar(int linha, const QString& reg, const QString& campo, const QString& regra, const QString& msg)
    {
        achados_.push_back({linha, reg, campo, regra, msg});
    }
    const QString& valor(const Linha& l, const char* campo) const
    {
        static const QString vazio;
        const RegistroLeiaute* r = registro(l.registro);
        if (!r)
            return vazio;
        for (const CampoLeiaute& c : r->campos)
            if (c.nome == QLatin1String(campo))
                return c.numero - 1 < l.campos.size() ? l.campos[c.numero - 1] : vazio;
        return vazio;
    }
    const RegistroLeiaute* registro(const QString& codigo) const
    {
        const auto it = leiaute_->registros.find(codigo);
        return it == leiaute_->registros.end() ? nullptr : &it->second;
    }

    void ler(const QByteArray& conteudo)
    {
        int inicio = 0;
        int numero = 0;
        while (inicio < conteudo.size()) {
            int fim = conteudo.indexOf('\n', inicio);
            const bool ultima = fim < 0;
            if (ultima)
                fim = conteudo.size();
            ++numero;
            QByteArray bruto = conteudo.mid(inicio, fim - inicio);
            if (ultima || !bruto.endsWith('\r'))
                achar(numero, {}, {}, QStringLiteral("LAY-QUEBRA"), QStringLiteral("linha não termina com CR LF"));
            if (bruto.endsWith('\r'))
                bruto.chop(1);
            inicio = fim + 1;
            // Windows-1252: bytes 0x80-0x9F hold no control character; the rest is Latin-1.
            const QString texto = QString::fromLatin1(bruto);
            if (texto.size() < 2 || !texto.startsWith(QLatin1Char('|')) || !texto.endsWith(QLatin1Char('|'))) {
                achar(numero, {}, {}, QStringLiteral("LAY-DELIM"), QStringLiteral("linha não começa e termina com \"|\""));
                continue;
            }
            for (QChar c : texto)
                if (c.unicode() < 0x20)
                    achar(numero, {}, {}, QStringLiteral("LAY-CTRL"), QStringLiteral("caractere de controle na linha"));
            Linha l;
            l.numero = numero;
            l.campos = texto.mid(1, texto.size() - 2).split(QLatin1Char('|'));
            l.registro = l.campos.value(0);
            linhas_.push_back(l);
        }
    }

    void escolherLeiaute()
    {
        const Linha& l = linhas_.front();
        if (l.registro != QLatin1String("0000")) {
            achar(l.numero, l.registro, {}, QStringLiteral("HIE-0000"), QStringLiteral("o arquivo não começa pelo registro 0000"));
            return;
        }
        // COD_VER is the period's end year less 2006, one version a year. A
        // year past the last table read is checked against the latest table
        // (until a newer one is added); a year before the first against the
        // first.
        const QString versao = l.campos.value(1);
        bool numerica = false;
        const int numero = versao.toInt(&numerica);
        const auto& leiautes = LeiautesEfd();
        if (numerica && versao.size() == 3 && !leiautes.empty()) {
            for (const Leiaute& x : leiautes)
                if (x.versao == versao)
                    leiaute_ = &x;
            if (!leiaute_)
                leiaute_ = numero > leiautes.back().versao.toInt() ? &leiautes.back()
                           : numero < leiautes.front().versao.toInt() ? &leiautes.front()
                                                                     : nullptr;
        }
        if (!leiaute_) {
            achar(l.numero, l.registro, QStringLiteral("COD_VER"), QStringLiteral("VER"),
                  QStringLiteral("versão de leiaute desconhecida: ") + versao);
            return;
        }
        const QDate ini = dataEfd(l.campos.value(3)), fim = dataEfd(l.campos.value(4));
        if (fim.isValid() && fim.year() - 2006 != numero)
            achar(l.numero, l.registro, QStringLiteral("COD_VER"), QStringLiteral("VER"),
                  QStringLiteral("a versão %1 não vale para DT_FIN %2").arg(versao, l.campos.value(4)));
        if (ini.isValid() && fim.isValid() && (ini > fim || ini.year() != fim.year() || ini.month() != fim.month()))
            achar(l.numero, l.registro, QStringLiteral("DT_INI"), QStringLiteral("PER-MES"),
                  QStringLiteral("o período deve estar dentro de um único mês"));
    }

    void campos()
    {
        for (const Linha& l : linhas_) {
            const RegistroLeiaute* r = registro(l.registro);
            if (!r) {
                achar(l.numero, l.registro, {}, QStringLiteral("LAY-REG"), QStringLiteral("registro desconhecido"));
                continue;
            }
            if (l.campos.size() != static_cast<int>(r->campos.size())) {
                achar(l.numero, l.registro, {}, QStringLiteral("LAY-CAMPOS"),
                      QStringLiteral("%1 campos, o leiaute tem %2").arg(l.campos.size()).arg(r->campos.size()));
                continue;
            }
            const bool curta = documentoFiscal(l.registro) && situacaoCurta(l);
            for (const CampoLeiaute& c : r->campos) {
                const QString& v = l.campos[c.numero - 1];
                if (c.numero == 1)
                    continue;
                if (c.dominio == QLatin1String("@VERSAO"))
                    continue;
                // The movement file leaves the ICMS computation to the accountant's program.
                if (modo_ == ModoValidacao::ArquivoMovimento && l.registro == QLatin1String("E001") && v == QLatin1String("1"))
                    continue;
                CampoLeiaute efetivo = c;
                if (curta)
                    efetivo.obrigatorio = false;
                const auto [regra, msg] = VerificarCampoFiscal(efetivo, v, leiaute_->tabelas);
                if (!regra.isEmpty())
                    achar(l.numero, l.registro, c.nome, regra, msg);
            }
        }
    }

    // Documents whose cancelled, denied or voided form is the short one.
    static bool documentoFiscal(const QString& registro)
    {
        return registro == QLatin1String("C100") || registro == QLatin1String("C500") || registro == QLatin1String("D100") ||
               registro == QLatin1String("D500");
    }

    static bool situacaoCurta(const Linha& l)
    {
        const QString s = l.campos.value(5);
        return s == QLatin1String("02") || s == QLatin1String("03") || s == QLatin1String("04") || s == QLatin1String("05");
    }

    // Each record under the nearest open record of its parent register, and
    // the occurrences of each register under one parent.
    void hierarquia()
    {
        struct Aberto {
            QString registro;
            int linha = 0;
            bool curta = false;
            std::map<QString, int> filhos;
        };
        std::vector<Aberto> pilha; // index = level
        std::map<QString, int> noArquivo;
        auto fechar = [&](Aberto& a) {
            for (const auto& [codigo, r] : leiaute_->registros) {
                if (r.pai != a.registro)
                    continue;
                const int n = a.filhos[codigo];
                int minimo = r.minimo;
                if (a.curta || (codigo.startsWith(QLatin1Char('E')) && modo_ == ModoValidacao::ArquivoMovimento))
                    minimo = 0;
                if (n < minimo || (r.maximo >= 0 && n > r.maximo))
                    achar(a.linha, a.registro, {}, QStringLiteral("HIE-OCOR"),
                          QStringLiteral("%1 ocorrências de %2 sob este registro").arg(n).arg(codigo));
            }
        };
        for (const Linha& l : linhas_) {
            const RegistroLeiaute* r = registro(l.registro);
            if (!r)
                continue;
            while (static_cast<int>(pilha.size()) > r->nivel) {
                fechar(pilha.back());
                pilha.pop_back();
            }
            if (r->pai.isEmpty()) {
                ++noArquivo[r->codigo];
            } else if (r->nivel == 0 || static_cast<int>(pilha.size()) != r->nivel || pilha.back().registro != r->pai) {
                achar(l.numero, l.registro, {}, QStringLiteral("HIE-PAI"),
                      QStringLiteral("registro fora do seu registro pai ") + r->pai);
            } else {
                ++pilha.back().filhos[r->codigo];
                if (pilha.back().curta)
                    achar(l.numero, l.registro, {}, QStringLiteral("SIT-CURTA"),
                          QStringLiteral("documento cancelado, denegado ou inutilizado não tem registros filhos"));
            }
            while (static_cast<int>(pilha.size()) < r->nivel)
                pilha.push_back({QStringLiteral("?"), l.numero, false, {}});
            pilha.push_back({r->codigo, l.numero, documentoFiscal(l.registro) && situacaoCurta(l), {}});
        }
        while (!pilha.empty()) {
            fechar(pilha.back());
            pilha.pop_back();
        }
        for (const auto& [codigo, r] : leiaute_->registros) {
            if (!r.pai.isEmpty())
                continue;
            const int n = noArquivo[codigo];
            if (n < r.minimo || (r.maximo >= 0 && n > r.maximo))
                achar(0, codigo, {}, QStringLiteral("HIE-OCOR"), QStringLiteral("%1 ocorrências no arquivo").arg(n));
        }
    }

    // Blocks in order, opened by X001 and closed by X990; the indicator says
    // whether records stand between them.
    void blocos()
    {
        int ultimoBloco = -1;
        for (size_t i = 0; i < linhas_.size(); ++i) {
            const Linha& l = linhas_[i];
            const int bloco = kOrdemBlocos.indexOf(l.registro.left(1));
            if (bloco < 0 || bloco < ultimoBloco)
                achar(l.numero, l.registro, {}, QStringLiteral("BLO-ORDEM"), QStringLiteral("registro fora da ordem dos blocos"));
            if (bloco > ultimoBloco) {
                ultimoBloco = bloco;
                const bool abertura = l.registro.mid(1) == QLatin1String("001") || l.registro == QLatin1String("0000");
                if (!abertura)
                    achar(l.numero, l.registro, {}, QStringLiteral("BLO-ABRE"), QStringLiteral("bloco não começa pelo registro de abertura"));
            }
            if (l.registro.size() == 4 && l.registro.mid(1) == QLatin1String("001") && l.registro != QLatin1String("0001") &&
                l.registro != QLatin1String("9001")) {
                const bool semDados = l.campos.value(1) == QLatin1String("1");
                const bool proximoFecha = i + 1 < linhas_.size() && linhas_[i + 1].registro == l.registro.left(1) + QStringLiteral("990");
                if (semDados != proximoFecha)
                    achar(l.numero, l.registro, {}, QStringLiteral("BLO-IND"),
                          QStringLiteral("indicador de movimento não confere com o conteúdo do bloco"));
                if (l.registro == QLatin1String("E001") && semDados && modo_ == ModoValidacao::ArquivoFinal)
                    achar(l.numero, l.registro, {}, QStringLiteral("E-OBRIG"),
                          QStringLiteral("o arquivo final deve trazer a apuração do ICMS (E100/E110)"));
            }
        }
        for (QChar b : kOrdemBlocos) {
            bool achou = false;
            for (const Linha& l : linhas_)
                achou = achou || l.registro.startsWith(b);
            if (!achou)
                achar(0, QString(b), {}, QStringLiteral("BLO-FALTA"), QStringLiteral("bloco ausente"));
        }
    }

    void contagens()
    {
        std::map<QString, int> porRegistro;
        std::map<QChar, int> porBloco;
        for (const Linha& l : linhas_) {
            ++porRegistro[l.registro];
            ++porBloco[l.registro.at(0)];
        }
        std::map<QString, int> declarados;
        for (const Linha& l : linhas_) {
            if (l.registro.size() == 4 && l.registro.mid(1) == QLatin1String("990") && l.registro != QLatin1String("9990") &&
                l.campos.value(1).toInt() != porBloco[l.registro.at(0)])
                achar(l.numero, l.registro, {}, QStringLiteral("CNT-BLOCO"),
                      QStringLiteral("declara %1 linhas, o bloco tem %2").arg(l.campos.value(1)).arg(porBloco[l.registro.at(0)]));
            if (l.registro == QLatin1String("9900")) {
                const QString reg = l.campos.value(1);
                if (declarados.count(reg))
                    achar(l.numero, l.registro, QStringLiteral("REG_BLC"), QStringLiteral("UNI-9900"), QStringLiteral("registro repetido: ") + reg);
                declarados[reg] = l.campos.value(2).toInt();
                if (porRegistro[reg] != declarados[reg])
                    achar(l.numero, l.registro, QStringLiteral("QTD_REG_BLC"), QStringLiteral("CNT-9900"),
                          QStringLiteral("%1: declara %2, o arquivo tem %3").arg(reg, l.campos.value(2)).arg(porRegistro[reg]));
            }
            if (l.registro == QLatin1String("9990") && l.campos.value(1).toInt() != porBloco[QLatin1Char('9')])
                achar(l.numero, l.registro, {}, QStringLiteral("CNT-9990"), QStringLiteral("total do bloco 9 não confere"));
            if (l.registro == QLatin1String("9999") && l.campos.value(1).toInt() != static_cast<int>(linhas_.size()))
                achar(l.numero, l.registro, {}, QStringLiteral("CNT-9999"), QStringLiteral("total de linhas não confere"));
        }
        for (const auto& [reg, n] : porRegistro)
            if (!declarados.count(reg))
                achar(0, reg, {}, QStringLiteral("CNT-9900"), QStringLiteral("registro sem a sua linha 9900"));
    }

    void referencias()
    {
        std::set<QString> participantes, unidades, itens, naturezas, informacoes, observacoes;
        auto unico = [this](std::set<QString>& s, const Linha& l, const QString& chave, const char* campo) {
            if (!s.insert(chave).second)
                achar(l.numero, l.registro, QString::fromLatin1(campo), QStringLiteral("UNI-") + l.registro,
                      QStringLiteral("código repetido: ") + chave);
        };
        for (const Linha& l : linhas_) {
            if (l.registro == QLatin1String("0150"))
                unico(participantes, l, valor(l, "COD_PART"), "COD_PART");
            else if (l.registro == QLatin1String("0190"))
                unico(unidades, l, valor(l, "UNID"), "UNID");
            else if (l.registro == QLatin1String("0200"))
                unico(itens, l, valor(l, "COD_ITEM"), "COD_ITEM");
            else if (l.registro == QLatin1String("0400"))
                unico(naturezas, l, valor(l, "COD_NAT"), "COD_NAT");
            else if (l.registro == QLatin1String("0450"))
                unico(informacoes, l, valor(l, "COD_INF"), "COD_INF");
            else if (l.registro == QLatin1String("0460"))
                unico(observacoes, l, valor(l, "COD_OBS"), "COD_OBS");
        }
        std::set<QString> unidadesUsadas;
        auto referencia = [this](const std::set<QString>& s, const Linha& l, const char* campo, const char* regra) {
            const QString& v = valor(l, campo);
            if (!v.isEmpty() && !s.count(v))
                achar(l.numero, l.registro, QString::fromLatin1(campo), QString::fromLatin1(regra),
                      QStringLiteral("\"%1\" não está no bloco 0").arg(v));
        };
        for (const Linha& l : linhas_) {
            static const QStringList comParticipante = {QStringLiteral("C100"), QStringLiteral("C113"), QStringLiteral("C500"),
                                                        QStringLiteral("D100"), QStringLiteral("D500"), QStringLiteral("H010"),
                                                        QStringLiteral("K200")};
            if (comParticipante.contains(l.registro))
                referencia(participantes, l, "COD_PART", "REF-0150");
            if (l.registro == QLatin1String("1601")) {
                referencia(participantes, l, "COD_PART_IP", "REF-0150");
                referencia(participantes, l, "COD_PART_IT", "REF-0150");
            }
            static const QStringList comInformacao = {QStringLiteral("C110"), QStringLiteral("C500"), QStringLiteral("D100"),
                                                      QStringLiteral("D500")};
            if (comInformacao.contains(l.registro))
                referencia(informacoes, l, "COD_INF", "REF-0450");
            static const QStringList comObservacao = {QStringLiteral("C190"), QStringLiteral("C195"), QStringLiteral("C590"),
                                                      QStringLiteral("D190"), QStringLiteral("D590")};
            if (comObservacao.contains(l.registro))
                referencia(observacoes, l, "COD_OBS", "REF-0460");
            if (l.registro == QLatin1String("H010") || l.registro == QLatin1String("K200"))
                referencia(itens, l, "COD_ITEM", "REF-0200");
            if (l.registro == QLatin1String("H010")) {
                referencia(unidades, l, "UNID", "REF-0190");
                unidadesUsadas.insert(valor(l, "UNID"));
            }
            if (l.registro == QLatin1String("C170")) {
                referencia(itens, l, "COD_ITEM", "REF-0200");
                referencia(unidades, l, "UNID", "REF-0190");
                referencia(naturezas, l, "COD_NAT", "REF-0400");
                unidadesUsadas.insert(valor(l, "UNID"));
            }
            if (l.registro == QLatin1String("0200")) {
                referencia(unidades, l, "UNID_INV", "REF-0190");
                unidadesUsadas.insert(valor(l, "UNID_INV"));
            }
            if (l.registro == QLatin1String("0220")) {
                referencia(unidades, l, "UNID_CONV", "REF-0190");
                unidadesUsadas.insert(valor(l, "UNID_CONV"));
            }
        }
        for (const Linha& l : linhas_)
            if (l.registro == QLatin1String("0190") && !unidadesUsadas.count(valor(l, "UNID")))
                achar(l.numero, l.registro, QStringLiteral("UNID"), QStringLiteral("REF-SOBRA"), QStringLiteral("unidade que o arquivo não usa"));
    }

    // C100 against its C190, short forms, keys, CFOP direction, tax numbers.
    void documentos()
    {
        const Linha* c100 = nullptr;
        std::set<QString> gruposC190;
        qint64 soma[6] = {};
        auto fecharDocumento = [&] {
            if (!c100 || situacaoCurta(*c100))
                return;
            const char* campos100[] = {"VL_DOC", "VL_BC_ICMS", "VL_ICMS", "VL_BC_ICMS_ST", "VL_ICMS_ST", "VL_IPI"};
            for (int i = 0; i < 6; ++i)
                if (centavos(valor(*c100, campos100[i])) != soma[i])
                    achar(c100->numero, c100->registro, QString::fromLatin1(campos100[i]), QStringLiteral("SOMA-C190"),
                          QStringLiteral("%1 difere da soma dos C190 (%2)").arg(valor(*c100, campos100[i])).arg(soma[i] / 100.0, 0, 'f', 2));
        };
        for (const Linha& l : linhas_) {
            if (l.registro == QLatin1String("0000") || l.registro == QLatin1String("0100") || l.registro == QLatin1String("0150")) {
                const QString& cnpj = valor(l, "CNPJ");
                const QString& cpf = valor(l, "CPF");
                if (!cnpj.isEmpty() && !CnpjValido(cnpj))
                    achar(l.numero, l.registro, QStringLiteral("CNPJ"), QStringLiteral("DOC-CNPJ"), QStringLiteral("dígitos verificadores do CNPJ"));
                if (!cpf.isEmpty() && !CpfValido(cpf))
                    achar(l.numero, l.registro, QStringLiteral("CPF"), QStringLiteral("DOC-CPF"), QStringLiteral("dígitos verificadores do CPF"));
                if (l.registro == QLatin1String("0150") && !cnpj.isEmpty() && !cpf.isEmpty())
                    achar(l.numero, l.registro, QStringLiteral("CPF"), QStringLiteral("DOC-CNPJ"), QStringLiteral("CNPJ e CPF ao mesmo tempo"));
            }
            if (l.registro == QLatin1String("C100")) {
                fecharDocumento();
                c100 = &l;
                gruposC190.clear();
                std::fill(std::begin(soma), std::end(soma), 0);
                documento(l);
            } else if (l.registro == QLatin1String("C170") && c100) {
                cfop(l, *c100);
            } else if (l.registro == QLatin1String("C190") && c100) {
                cfop(l, *c100);
                const QString chave = valor(l, "CST_ICMS") + QLatin1Char('|') + valor(l, "CFOP") + QLatin1Char('|') +
                                      QString::number(centavos(valor(l, "ALIQ_ICMS")));
                if (!gruposC190.insert(chave).second)
                    achar(l.numero, l.registro, QStringLiteral("CST_ICMS"), QStringLiteral("UNI-C190"),
                          QStringLiteral("combinação CST, CFOP e alíquota repetida no documento"));
                const char* campos190[] = {"VL_OPR", "VL_BC_ICMS", "VL_ICMS", "VL_BC_ICMS_ST", "VL_ICMS_ST", "VL_IPI"};
                for (int i = 0; i < 6; ++i)
                    soma[i] += centavos(valor(l, campos190[i]));
            } else if (l.registro.startsWith(QLatin1Char('C')) && l.registro.mid(1) == QLatin1String("990")) {
                fecharDocumento();
                c100 = nullptr;
            }
        }
        fecharDocumento();
    }

    // A document's amounts against the sum of its analytic records (C500/C590,
    // D100/D190, D500/D590) and the inventory total against its items; the
    // CFOP of each analytic record follows the document's direction.
    void analiticos()
    {
        struct Par {
            const char* pai;
            const char* filho;
            std::vector<std::pair<const char*, const char*>> campos; // parent field, child field
        };
        const Par pares[] = {
            {"C500", "C590", {{"VL_BC_ICMS", "VL_BC_ICMS"}, {"VL_ICMS", "VL_ICMS"}, {"VL_BC_ICMS_ST", "VL_BC_ICMS_ST"}, {"VL_ICMS_ST", "VL_ICMS_ST"}}},
            {"D100", "D190", {{"VL_BC_ICMS", "VL_BC_ICMS"}, {"VL_ICMS", "VL_ICMS"}}},
            {"D500", "D590", {{"VL_BC_ICMS", "VL_BC_ICMS"}, {"VL_ICMS", "VL_ICMS"}}},
            {"H005", "H010", {{"VL_INV", "VL_ITEM"}}},
        };
        for (const Par& p : pares) {
            const Linha* pai = nullptr;
            std::vector<qint64> soma;
            auto fechar = [&] {
                if (!pai || (pai->registro != QLatin1String("H005") && situacaoCurta(*pai)))
                    return;
                for (size_t i = 0; i < p.campos.size(); ++i) {
                    const QString& v = valor(*pai, p.campos[i].first);
                    if (v.isEmpty() && soma[i] == 0)
                        continue;
                    if (centavos(v) != soma[i])
                        achar(pai->numero, pai->registro, QString::fromLatin1(p.campos[i].first),
                              QStringLiteral("SOMA-") + QString::fromLatin1(p.filho),
                              QStringLiteral("%1 difere da soma dos %2 (%3)").arg(v, QString::fromLatin1(p.filho)).arg(soma[i] / 100.0, 0, 'f', 2));
                }
            };
            for (const Linha& l : linhas_) {
                if (l.registro == QLatin1String(p.pai)) {
                    fechar();
                    pai = &l;
                    soma.assign(p.campos.size(), 0);
                } else if (l.registro == QLatin1String(p.filho) && pai) {
                    for (size_t i = 0; i < p.campos.size(); ++i)
                        soma[i] += centavos(valor(l, p.campos[i].second));
                    if (valor(l, "CFOP").size() > 0)
                        cfop(l, *pai);
                } else if (l.registro.size() == 4 && l.registro.mid(1) == QLatin1String("990")) {
                    fechar();
                    pai = nullptr;
                }
            }
            fechar();
        }
    }

    // An inventory taken for motives 03 to 05 gives each item its H020 (under
    // 02 only the items whose taxation changed have one); block
    // K opens with K010 and stocks at the end of its period; record 1010
    // announces 1601 by its IND_CART; 1601 once per pair of participants.
    void blocosHK1()
    {
        QString motivo;
        for (size_t i = 0; i < linhas_.size(); ++i) {
            const Linha& l = linhas_[i];
            if (l.registro == QLatin1String("H005"))
                motivo = valor(l, "MOT_INV");
            else if (l.registro == QLatin1String("H010") && motivo >= QLatin1String("03") && motivo <= QLatin1String("05") &&
                     (i + 1 == linhas_.size() || linhas_[i + 1].registro != QLatin1String("H020")))
                achar(l.numero, l.registro, {}, QStringLiteral("REG-H020"),
                      QStringLiteral("item de inventário com motivo %1 sem o registro H020").arg(motivo));
        }
        int k010 = 0;
        const Linha* k001 = nullptr;
        const Linha* k100 = nullptr;
        const Linha* r1010 = nullptr;
        int r1601 = 0;
        std::set<QString> pares1601;
        for (const Linha& l : linhas_) {
            if (l.registro == QLatin1String("K001"))
                k001 = &l;
            else if (l.registro == QLatin1String("K010"))
                ++k010;
            else if (l.registro == QLatin1String("K100"))
                k100 = &l;
            else if (l.registro == QLatin1String("K200") && k100 && valor(l, "DT_EST") != valor(*k100, "DT_FIN"))
                achar(l.numero, l.registro, QStringLiteral("DT_EST"), QStringLiteral("REG-K200"),
                      QStringLiteral("a data do estoque deve ser a data final do período do K100"));
            else if (l.registro == QLatin1String("D100") && !situacaoCurta(l) && valor(l, "COD_MOD") == QLatin1String("57")) {
                // A CT-e is reported with its key, its kind and the cities of the service.
                for (const char* c : {"CHV_CTE", "TP_CT-e", "COD_MUN_ORIG", "COD_MUN_DEST"})
                    if (valor(l, c).isEmpty())
                        achar(l.numero, l.registro, QString::fromLatin1(c), QStringLiteral("REG-D100"),
                              QStringLiteral("campo obrigatório para o CT-e"));
                if (!valor(l, "CHV_CTE").isEmpty() && !ChaveNfeValida(valor(l, "CHV_CTE")))
                    achar(l.numero, l.registro, QStringLiteral("CHV_CTE"), QStringLiteral("CHV-DV"), QStringLiteral("dígito verificador da chave"));
            } else if (l.registro == QLatin1String("1010"))
                r1010 = &l;
            else if (l.registro == QLatin1String("1601")) {
                ++r1601;
                if (!pares1601.insert(valor(l, "COD_PART_IP") + QLatin1Char('|') + valor(l, "COD_PART_IT")).second)
                    achar(l.numero, l.registro, QStringLiteral("COD_PART_IP"), QStringLiteral("UNI-1601"),
                          QStringLiteral("combinação de participantes repetida"));
            }
        }
        if (k001 && k001->campos.value(1) == QLatin1String("0") && k010 != 1)
            achar(k001->numero, k001->registro, {}, QStringLiteral("REG-K010"),
                  QStringLiteral("bloco K com dados deve trazer um registro K010"));
        if (r1010) {
            const bool cartao = valor(*r1010, "IND_CART") == QLatin1String("S");
            if (cartao != (r1601 > 0))
                achar(r1010->numero, r1010->registro, QStringLiteral("IND_CART"), QStringLiteral("REG-1010"),
                      QStringLiteral("IND_CART não confere com a presença do registro 1601"));
        }
    }

    void documento(const Linha& l)
    {
        const QString& sit = valor(l, "COD_SIT");
        const QString& chave = valor(l, "CHV_NFE");
        const QString& modelo = valor(l, "COD_MOD");
        if (situacaoCurta(l)) {
            // Only REG, IND_OPER, IND_EMIT, COD_MOD, COD_SIT, SER, NUM_DOC and (but for 05) CHV_NFE.
            for (int i = 0; i < l.campos.size(); ++i) {
                const bool permitido = i <= 2 || (i >= 4 && i <= 7) || (i == 8 && sit != QLatin1String("05"));
                if (!permitido && !l.campos[i].isEmpty())
                    achar(l.numero, l.registro, registro(l.registro)->campos[i].nome, QStringLiteral("SIT-CURTA"),
                          QStringLiteral("campo preenchido em documento de situação ") + sit);
            }
            if (sit != QLatin1String("05") && modelo == QLatin1String("55") && chave.isEmpty())
                achar(l.numero, l.registro, QStringLiteral("CHV_NFE"), QStringLiteral("SIT-CURTA"), QStringLiteral("NF-e sem a chave de acesso"));
        } else {
            for (const char* c : {"COD_PART", "DT_DOC", "VL_DOC", "IND_PGTO", "IND_FRT"})
                if (valor(l, c).isEmpty())
                    achar(l.numero, l.registro, QString::fromLatin1(c), QStringLiteral("REG-C100"),
                          QStringLiteral("campo obrigatório em documento regular"));
            if (modelo == QLatin1String("55") && chave.isEmpty())
                achar(l.numero, l.registro, QStringLiteral("CHV_NFE"), QStringLiteral("REG-C100"), QStringLiteral("NF-e sem a chave de acesso"));
        }
        if (chave.isEmpty())
            return;
        if (!ChaveNfeValida(chave)) {
            achar(l.numero, l.registro, QStringLiteral("CHV_NFE"), QStringLiteral("CHV-DV"), QStringLiteral("dígito verificador da chave"));
            return;
        }
        const bool confere = chave.mid(20, 2) == modelo && chave.mid(22, 3).toInt() == valor(l, "SER").toInt() &&
                             chave.mid(25, 9).toLongLong() == valor(l, "NUM_DOC").toLongLong();
        if (!confere)
            achar(l.numero, l.registro, QStringLiteral("CHV_NFE"), QStringLiteral("CHV-DOC"),
                  QStringLiteral("modelo, série ou número da chave não conferem com o registro"));
    }

    void cfop(const Linha& l, const Linha& c100)
    {
        const QChar d = valor(l, "CFOP").isEmpty() ? QChar() : valor(l, "CFOP").at(0);
        const bool entrada = valor(c100, "IND_OPER") == QLatin1String("0");
        const bool ok = entrada ? (d == QLatin1Char('1') || d == QLatin1Char('2') || d == QLatin1Char('3'))
                                : (d == QLatin1Char('5') || d == QLatin1Char('6') || d == QLatin1Char('7'));
        if (!ok)
            achar(l.numero, l.registro, QStringLiteral("CFOP"), QStringLiteral("CFOP-DIR"),
                  QStringLiteral("CFOP %1 não é de %2").arg(valor(l, "CFOP"), entrada ? QStringLiteral("entrada") : QStringLiteral("saída")));
    }

    ModoValidacao modo_;
    const Leiaute* leiaute_ = nullptr;
    std::vector<Linha> linhas_;
    std::vector<Achado> achados_;
};

bool digitos(const QString& v, int n)
{
    if (v.size() != n)
        return false;
    for (QChar c : v)
        if (!c.isDigit())
            return false;
    return true;
}

} // namespace

Leiaute LerLeiaute(const QString& textoTsv)
{
    Leiaute l;
    const QStringList linhas = textoTsv.split(QLatin1Char('\n'));
    for (int i = 0; i < linhas.size(); ++i) {
        const QString linha = linhas[i].trimmed();
        if (linha.isEmpty() || linha.startsWith(QLatin1Char('#')))
            continue;
        const QStringList c = linha.split(QLatin1Char('\t'));
        auto falha = [&](const char* o) {
            throw std::runtime_error(QStringLiteral("leiaute, linha %1: %2").arg(i + 1).arg(QString::fromLatin1(o)).toStdString());
        };
        if (c[0] == QLatin1String("!VERSAO")) {
            if (c.size() != 4)
                falha("versão malformada");
            l.versao = c[1];
            l.inicio = dataEfd(c[2]);
            l.fim = dataEfd(c[3]);
            continue;
        }
        if (c[0] == QLatin1String("!TABELA")) {
            if (c.size() != 3)
                falha("tabela malformada");
            l.tabelas[c[1]] = c[2].split(QLatin1Char(';'));
            continue;
        }
        if (c.size() != 11)
            falha("esperadas 11 colunas");
        RegistroLeiaute& r = l.registros[c[0]];
        r.codigo = c[0];
        r.nivel = c[1].toInt();
        r.pai = c[2] == QLatin1String("-") ? QString() : c[2];
        const QStringList ocor = c[3].split(QLatin1Char(':'));
        r.minimo = ocor[0].toInt();
        r.maximo = ocor.size() == 1 ? r.minimo : (ocor[1] == QLatin1String("N") ? -1 : ocor[1].toInt());
        CampoLeiaute f;
        f.numero = c[4].toInt();
        f.nome = c[5];
        f.tipo = c[6].at(0);
        QString tam = c[7];
        f.tamanhoExato = tam.endsWith(QLatin1Char('*'));
        if (f.tamanhoExato)
            tam.chop(1);
        f.tamanho = tam == QLatin1String("-") ? -1 : tam.toInt();
        f.decimais = c[8] == QLatin1String("-") ? -1 : c[8].toInt();
        f.obrigatorio = c[9] == QLatin1String("O");
        f.vedado = c[9] == QLatin1String("N");
        f.dominio = c[10];
        if (f.numero != static_cast<int>(r.campos.size()) + 1)
            falha("campos fora de ordem");
        r.campos.push_back(f);
    }
    return l;
}

const std::vector<Leiaute>& LeiautesEfd()
{
    static const std::vector<Leiaute> leiautes = [] {
        std::vector<Leiaute> v;
        for (const char* t : TextosLeiautesEfd())
            v.push_back(LerLeiaute(QString::fromUtf8(t)));
        std::sort(v.begin(), v.end(), [](const Leiaute& a, const Leiaute& b) { return a.versao < b.versao; });
        return v;
    }();
    return leiautes;
}

std::pair<QString, QString> VerificarCampoFiscal(const CampoLeiaute& c, const QString& v,
                                                  const std::map<QString, QStringList>& tabelas)
{
    if (v.isEmpty()) {
        if (c.obrigatorio)
            return {QStringLiteral("LAY-OBRIG"), QStringLiteral("campo obrigatório vazio")};
        return {};
    }
    if (c.vedado)
        return {QStringLiteral("LAY-VEDADO"), QStringLiteral("campo que o Guia manda não preencher")};
    if (v != v.trimmed())
        return {QStringLiteral("LAY-TAM"), QStringLiteral("brancos nas pontas do campo")};
    int tamanho = v.size();
    if (c.tipo == QLatin1Char('N')) {
        static const QRegularExpression numero(QStringLiteral("^-?\\d+(,\\d+)?$"));
        if (!numero.match(v).hasMatch())
            return {QStringLiteral("LAY-TIPO"), QStringLiteral("\"%1\" não é numérico").arg(v)};
        if (v.startsWith(QLatin1Char('-')))
            return {QStringLiteral("LAY-NEG"), QStringLiteral("valor negativo")};
        const int virgula = v.indexOf(QLatin1Char(','));
        const int decimais = virgula < 0 ? 0 : v.size() - virgula - 1;
        if (decimais > 0 && (c.decimais < 0 || decimais > c.decimais))
            return {QStringLiteral("LAY-DEC"), QStringLiteral("\"%1\": decimais além dos %2 do campo").arg(v).arg(qMax(c.decimais, 0))};
        tamanho = v.size() - (virgula < 0 ? 0 : 1);
    }
    if (c.tamanho >= 0 && (c.tamanhoExato ? tamanho != c.tamanho : tamanho > c.tamanho))
        return {QStringLiteral("LAY-TAM"), QStringLiteral("\"%1\": tamanho %2, o campo pede %3%4")
                                               .arg(v).arg(tamanho).arg(c.tamanho).arg(c.tamanhoExato ? QString() : QStringLiteral(" no máximo"))};
    const QString& d = c.dominio;
    bool ok = true;
    if (d.isEmpty() || d == QLatin1String("-") || d == QLatin1String("@VERSAO"))
        ok = true;
    else if (d == QLatin1String("@DATA"))
        ok = dataEfd(v).isValid();
    else if (d == QLatin1String("@CNPJ") || d == QLatin1String("@CPF"))
        ok = true; // checked with the document rules (DOC-CNPJ, DOC-CPF)
    else if (d == QLatin1String("@CFOP"))
        ok = v.size() == 4 && QStringLiteral("123567").contains(v.at(0));
    else if (d == QLatin1String("@CST_ICMS")) {
        const QStringList& b = tabelas.at(QStringLiteral("CST_ICMS_B"));
        const QStringList& sn = tabelas.at(QStringLiteral("CSOSN"));
        ok = (tabelas.at(QStringLiteral("ORIGEM")).contains(v.left(1)) && b.contains(v.mid(1))) || sn.contains(v);
    } else if (d.startsWith(QLatin1Char('@'))) {
        const auto t = tabelas.find(d.mid(1));
        ok = t != tabelas.end() && t->second.contains(v);
    } else
        ok = d.split(QLatin1Char(';')).contains(v);
    if (!ok)
        return {QStringLiteral("LAY-DOM"), QStringLiteral("\"%1\" fora do domínio do campo").arg(v)};
    return {};
}

std::vector<Achado> ValidarEfdIcmsIpi(const QByteArray& conteudo, ModoValidacao modo)
{
    return Validacao(conteudo, modo).executar();
}

bool CnpjValido(const QString& v)
{
    if (!digitos(v, 14))
        return false;
    auto dv = [&](int n) {
        int soma = 0, peso = 2;
        for (int i = n - 1; i >= 0; --i) {
            soma += v.at(i).digitValue() * peso;
            peso = peso == 9 ? 2 : peso + 1;
        }
        const int r = soma % 11;
        return r < 2 ? 0 : 11 - r;
    };
    return dv(12) == v.at(12).digitValue() && dv(13) == v.at(13).digitValue();
}

bool CpfValido(const QString& v)
{
    if (!digitos(v, 11))
        return false;
    auto dv = [&](int n) {
        int soma = 0;
        for (int i = 0; i < n; ++i)
            soma += v.at(i).digitValue() * (n + 1 - i);
        const int r = (soma * 10) % 11;
        return r == 10 ? 0 : r;
    };
    return dv(9) == v.at(9).digitValue() && dv(10) == v.at(10).digitValue();
}

bool ChaveNfeValida(const QString& chave)
{
    if (!digitos(chave, 44))
        return false;
    int soma = 0, peso = 2;
    for (int i = 42; i >= 0; --i) {
        soma += chave.at(i).digitValue() * peso;
        peso = peso == 9 ? 2 : peso + 1;
    }
    const int r = soma % 11;
    return (r < 2 ? 0 : 11 - r) == chave.at(43).digitValue();
}

QString DescreverAchados(const std::vector<Achado>& achados)
{
    QString t;
    for (const Achado& a : achados)
        t += QStringLiteral("linha %1 %2 %3 [%4]: %5\n").arg(a.linha).arg(a.registro, a.campo, a.regra, a.mensagem);
    return t;
}

} // namespace validador
